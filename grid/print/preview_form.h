#pragma once
// TPreviewFormEh: the window that shows the pages a print run recorded in the preview printer:
// browsing, zooming, stopping a running print, the printer set-up and printing on paper. It is
// made once (hidden) and shown as soon as a run's first page is finished; closing hides it.
#include "platform/forms/form.h"

class TImageList;
class TMenuItem;
class TPopupMenu;
class TPreviewBox;
class TSplitter;
class TStatusBar;
class TTimer;
class TToolBar;
class TToolButton;

class TPreviewFormEh : public TForm {
    LT_DECLARE_CLASS(TPreviewFormEh)
public:
    explicit TPreviewFormEh(TComponent* AOwner);

    void FormCreate(TObject* Sender);
    void tbtPrintClick(TObject* Sender);
    void tbtPrintDialogClick(TObject* Sender);
    void tbtPrinterSetupDialogClick(TObject* Sender);
    void tbtScaleClick(TObject* Sender);
    void mniScaleClick(TObject* Sender);
    // A click of the button itself after an auto-repeat is the release: it turns no page.
    void tbtPrevPageClick(TObject* Sender);
    void tbtNextPageClick(TObject* Sender);
    void tbtPrevPageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y);
    void tbtNextPageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y);
    void tbtPrevPageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void tbtNextPageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Timer1Timer(TObject* Sender);
    void tbStopClick(TObject* Sender);
    void tbCloseClick(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    // While printing: stops the run and closes once it has ended.
    void FormClose(TObject* Sender, TCloseAction& Action);
    void PreviewEh1OpenPreviewer(TObject* Sender);
    void PreviewEh1PrinterPreviewChanged(TObject* Sender);
    // Switches the toolbar between captions, images, and images with captions by its height.
    void SplitterCanResize(TObject* Sender, int& NewSize, bool& Accept);

    TToolBar* tbrMain = nullptr;
    TToolButton* tbtPrint = nullptr;
    TToolButton* tbtPrinterSetupDialog = nullptr;
    TToolButton* tbtScale = nullptr;
    TToolButton* tbtPrevPage = nullptr;
    TToolButton* tbtNextPage = nullptr;
    TToolButton* tbStop = nullptr;
    TToolButton* tbClose = nullptr;
    TSplitter* Splitter = nullptr;
    TPreviewBox* PreviewEh1 = nullptr;
    TStatusBar* stbMain = nullptr;
    TImageList* imlMain = nullptr;
    TPopupMenu* pmnScale = nullptr;
    TTimer* Timer1 = nullptr;

private:
    void HoldPageButton(TToolButton* Button);
    void ReleasePageButton();
    TMenuItem* ScaleItem(int ViewMode) const;
    void FillButtonImages();

    bool FClosePending = false;
    TToolButton* FHeldButton = nullptr;
};
