// The page of the route "/help": the user guide.

import './Help.css';

import { HelpContentService } from '../../help/HelpContentService';
import { HelpWindow } from './HelpWindow';

// The guide is read as this page's code loads (ahead of the first visit), so
// that visit draws it at once; a guide that cannot be read is shown by the page.
HelpContentService.load().catch(() => undefined);

export function Help() {
  return <HelpWindow />;
}
