#pragma once
// TRecordingCanvas: a canvas whose drawing, through its own methods and through GDI calls on its
// handle alike, goes into a display list instead of onto a device: the pages of a print preview
// and the measuring passes of a print run. It is a plain TCanvas on a DC over a painter on the
// list, so it draws exactly as every other canvas; its font's resolution is the list's.
#include "platform/forms/canvas.h"
#include "platform/winapi/display_list.h"

#include <memory>

class TRecordingCanvas : public TCanvas {
public:
    // Records into List, which must outlive the recording.
    explicit TRecordingCanvas(TDisplayList* List);
    ~TRecordingCanvas() override;

    TDisplayList* DisplayList() const { return FList; }
    // Ends the recording; drawing afterwards raises as on any canvas without a DC.
    void EndRecording();

private:
    TDisplayList* FList;
    std::unique_ptr<QPainter> FPainter;
};
