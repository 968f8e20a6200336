// The PDF report built away from the page's thread: a report of thousands of
// items takes a second or more to lay out and write, and the window stays
// responsive meanwhile. The page protects and saves the bytes it answers.

import { answerOrders } from '../workerOrders';
import { pdfReportBytes, type PdfReportInput } from './reportDocument';

const noPause = () => Promise.resolve();

answerOrders((input: PdfReportInput) => pdfReportBytes(input, noPause));
