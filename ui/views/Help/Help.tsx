// The page of the route "/help": the user guide.

import './Help.css';

import { HelpContentService } from '../../help/HelpContentService';
import { guideMarkdown } from './guideMarkdown';
import { HelpWindow } from './HelpWindow';
import { firstSection } from './helpNavigation';

/** Runs `work` once the page is idle; where it has no idle callback, in a task of its own. */
function whenIdle(work: () => void): void {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(work, { timeout: 2000 });
  else setTimeout(work, 0);
}

// The guide is read as this page's code loads (ahead of the first visit), and
// the section a visit opens with is made in the next idle moment, so that
// visit draws it at once; a guide that cannot be read is shown by the page.
HelpContentService.load()
  .then((content) => {
    const opening = firstSection(content);
    if (opening) whenIdle(() => guideMarkdown(opening.content));
  })
  .catch(() => undefined);

export function Help() {
  return <HelpWindow />;
}
