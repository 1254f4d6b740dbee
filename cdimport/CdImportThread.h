#pragma once

class CdImportJob;
class ImportWindow;

// The CD import job, on the worker thread of a CdImportJob. It asks the title sources for the
// disc's titles (default names when none knows it), numbers the rows, asks for the folder and
// copies every track into a WAV file. Every
// change to the window goes through a call the GUI thread carries out while the job waits.

// Thread entry: 0 without a window, otherwise RunCdImport's result.
int CdImportThread(ImportWindow* window, CdImportJob& job);

// 1 when every row was processed, 0 when the job ended early (no entry chosen, picker cancelled,
// a track that would not open, a stop request).
int RunCdImport(ImportWindow& window, CdImportJob& job);
