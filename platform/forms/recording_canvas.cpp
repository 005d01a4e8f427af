/*
 * Joins a canvas to a display list through a painter and a DC made over it, and takes them apart
 * when recording ends.
 */
#include "platform/forms/recording_canvas.h"

TRecordingCanvas::TRecordingCanvas(TDisplayList* List)
    : FList(List), FPainter(std::make_unique<QPainter>(List))
{
    SetHandle(CreatePainterDC(FPainter.get()));
    // The font keeps its point size at the recorded device's resolution.
    const int size = GetFont()->GetSize();
    GetFont()->SetPixelsPerInch(List->PixelsPerInchY());
    GetFont()->SetSize(size);
}

TRecordingCanvas::~TRecordingCanvas()
{
    EndRecording();
}

void TRecordingCanvas::EndRecording()
{
    if (!FPainter)
        return;
    // The handle is fetched before being cleared, and the DC goes before its painter.
    HDC dc = HandleAllocated() ? GetHandle() : nullptr;
    SetHandle(nullptr);
    if (dc)
        DeleteDC(dc);
    FPainter->end();
    FPainter.reset();
}
