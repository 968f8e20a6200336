// The page of the route "/help": the user guide.

import './Help.css';

import { HelpWindow } from './HelpWindow';

export function Help() {
  return <HelpWindow />;
}
