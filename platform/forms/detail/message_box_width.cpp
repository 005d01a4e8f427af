#include "platform/forms/detail/message_box_width.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// A title bar's icon, its minimise, maximise and close buttons and the margins beside the title.
constexpr int TitleBarButtonsWidth = 120;

// The width a title bar needs for the box's window title.
int CaptionWidth(const QMessageBox& Box)
{
    QFont font = Box.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(Box.windowTitle()) + TitleBarButtonsWidth;
}

} // namespace

// The box fixes its own size from its layout's minimum when shown: a spacer across the layout
// carries the caption's width into it.
void FitCaptionWidth(QMessageBox& Box)
{
    auto* grid = qobject_cast<QGridLayout*>(Box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(CaptionWidth(Box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
