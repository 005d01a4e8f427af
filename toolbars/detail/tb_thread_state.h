#pragma once
// What the item tree keeps per thread: each thread that builds menus counts its items and has its
// own message window for deferred clicks, made on the first one and gone with the last item.
#include "platform/winapi/messages.h"

class TTBCustomItem;

namespace tb_detail {

struct TThreadItemState {
    int LiveItems = 0;
    HWND MessageWindow = nullptr;
    TTBCustomItem* PendingClick = nullptr;
};

TThreadItemState& ThreadItemState();
// Lowers the live-item count; the last item takes the message window with it.
void ItemDestroyed(TThreadItemState& State);

} // namespace tb_detail
