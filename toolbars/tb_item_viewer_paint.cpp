#include "toolbars/tb_item_viewer.h"

void TTBItemViewer::PaintItem(TCanvas*, const TRect&, bool, bool, bool) {}

void TTBItemViewer::DrawCaptionText(TCanvas*, TRect, bool, UINT, bool, const QString&) {}
