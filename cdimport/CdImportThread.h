#pragma once

class CMainFrame;

// The CD import job, on the worker thread of the frame's CdImportJob. It looks the disc up at the
// CDDB server, numbers the rows, asks for the folder and copies every track into a WAV file.
// Every change to a window goes through a request the GUI thread carries out while the job waits.

// Thread entry: 0 without a frame, otherwise RunCdImport's result.
int CdImportThread(CMainFrame* frame);

// 1 when every row was processed, 0 when the job ended early (no titles, picker cancelled, a
// track that would not open, a stop request).
int RunCdImport(CMainFrame* frame);
