// Shared by every page test file. Tests run in parallel, several against
// their own test host, so a wait that is ample on an idle machine can run out
// on a busy one; findBy*/waitFor get five seconds instead of one.
import { configure } from '@testing-library/dom';

configure({ asyncUtilTimeout: 5_000 });
