// The page of the route "/help": the user guide.

import './Help.css';

import { HelpContentService } from '../../help/HelpContentService';
import { whenIdle } from '../../shared/whenIdle';
import { guideMarkdown } from './guideMarkdown';
import { HelpWindow } from './HelpWindow';
import { firstSection } from './helpNavigation';

// The guide is read as this page's code loads (ahead of the first visit), and
// the section a visit opens with is made in the next idle moment, so that
// visit draws it at once; a guide that cannot be read is shown by the page.
HelpContentService.load()
  .then((content) => {
    const opening = firstSection(content);
    if (opening) whenIdle(() => guideMarkdown(opening.content), 2000);
  })
  .catch(() => undefined);

export function Help() {
  return <HelpWindow />;
}
