// The PDF report built away from the page's thread: a report of thousands of
// items takes a second or more to lay out and write, and the window stays
// responsive meanwhile. The page protects and saves the bytes it answers.
// While the export's options are chosen, the worker readies itself for the
// report from what the page tells it (reportRehearsal.ts).

import { answerOrders } from '../workerOrders';
import { pdfReportBytes, type PdfReportInput } from './reportDocument';
import { getReadyForReport, type ReportNotice } from './reportRehearsal';

const noPause = () => Promise.resolve();

let ordered = false;

answerOrders(
  (input: PdfReportInput) => {
    ordered = true;
    return pdfReportBytes(input, noPause);
  },
  // A failure here leaves the report to load what it needs, and to fail there if it must.
  (notice: ReportNotice) => {
    getReadyForReport(notice, () => ordered).catch(() => {});
  },
);
