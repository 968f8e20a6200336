// Shared by every page test file. Tests run in parallel, several against
// their own test host, so a wait that is ample on an idle machine can run out
// on a busy one; findBy*/waitFor get fifteen seconds instead of one (only a
// failing wait takes that long).
import { configure } from '@testing-library/dom';

configure({ asyncUtilTimeout: 15_000 });
