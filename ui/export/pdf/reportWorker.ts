// The PDF report built away from the page's thread: a report of thousands of
// items takes a second or more to lay out and write, and the window stays
// responsive meanwhile. The page protects and saves the bytes it answers.
// While the export's options are chosen, the worker is told the portfolio's
// texts and reads the faces they need, so the report does not wait for them.

import { answerOrders } from '../workerOrders';
import { pdfReportBytes, type PdfReportInput } from './reportDocument';
import { prepareReportFonts } from './reportFonts';

const noPause = () => Promise.resolve();

answerOrders(
  (input: PdfReportInput) => pdfReportBytes(input, noPause),
  (texts: readonly string[]) => prepareReportFonts(texts),
);
