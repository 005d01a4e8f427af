#pragma once
// TRichEditStrings: a list of lines whose storage is a formatted (rich) text, so lines can be
// read and changed one by one while each keeps its fonts and alignment. Streams hold RTF; a
// stream of plain text loads as lines too. The text's last line break makes no line of its own.
#include "platform/rtl/strings.h"
#include "platform/rtl/type_info.h"
#include "platform/winapi/rich_text_document.h"

#include <memory>

class TRichEditStrings : public TStrings {
    LT_DECLARE_CLASS(TRichEditStrings)
public:
    TRichEditStrings();
    ~TRichEditStrings() override;

    // Copies another list through a stream in that list's own format: the formatting of another
    // rich text, plain lines otherwise.
    void Assign(TPersistent* Source) override;
    // The lines are stored by their owner as one RTF document, never as a list of strings.
    void DefineProperties(TFiler* Filer) override;
    void Clear() override;
    void Delete(int Index) override;
    // Before line Index, or after the last line when that line is not empty; else nothing.
    void Insert(int Index, const QString& S) override;
    // Reads RTF, or else plain text (CR, LF and CR LF break lines); raises EOutOfResources
    // "Failed to Load Stream" for binary data or a broken RTF document, keeping the old text.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) const override;

    TRichTextDocument& Document() const { return *FDocument; }

protected:
    QString Get(int Index) const override;
    int GetCount() const override;
    void Put(int Index, const QString& S) override;

private:
    std::unique_ptr<TRichTextDocument> FDocument;
};
