// The slide deck built away from the page's thread: a deck of thousands of
// items takes seconds to lay out, write and pack, and the window stays
// responsive meanwhile.

import './workerImmediate';
import { answerOrders } from '../workerOrders';
import { buildDeck, type DeckRequest } from './deckBuild';

const noPause = () => Promise.resolve();

answerOrders((request: DeckRequest) => buildDeck(request, noPause));
