#pragma once
// TLookupBox: a platform combo box standing in for a lookup combo box. Its items are the rows of
// a list dataset (the text of one field), the key of each is the row's PIndex; choosing an item
// moves the list dataset to that row before the box's close-up handler runs.
#include "platform/rtl/events.h"

#include <QList>
#include <QString>

class TComboBox;
class TDataSet;

namespace bench {

class TLookupBox {
public:
    // Takes over the box's close-up event: the row is located, then Handler runs.
    TLookupBox(TComboBox* Box, TDataSet* List, QString TextField, TNotifyEvent Handler);

    // Reads the items from the list dataset again; the dataset stays on its row.
    void Fill();
    // Moves the list dataset to the row with this PIndex and shows it; when there is none the
    // text is emptied and false returned.
    bool SetKey(int Key);
    // Empties the shown text (the list dataset does not move).
    void Clear();
    // The PIndex of the item shown, 0 when the box is empty.
    int Key() const;

private:
    void CloseUp(TObject* Sender);

    TComboBox* FBox;
    TDataSet* FList;
    QString FTextField;
    TNotifyEvent FHandler;
    QList<int> FKeys;
};

} // namespace bench
