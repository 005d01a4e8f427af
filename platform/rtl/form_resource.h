#pragma once
// Text form resources: the description of a window or data module as the designer keeps it,
//
//   object FMain: TFMain
//     Caption = 'Главное окно' + #13#10'second line'
//     Font.Name = 'DejaVu Sans'
//     Options = [dgTitles, dgIndicator]
//     Lines.Strings = (
//       'one'
//       'two')
//     Columns = <
//       item
//         FieldName = 'NAME'
//       end>
//     OnCreate = FormCreate
//     object Button1: TButton
//       Width = 75
//     end
//   end
//
// The text is converted to the binary component stream and read by TReader, so a form loads the
// same way from either; errors name the file and the line ("main_form.form(12): FMain.Button1.
// Widht: Property Widht does not exist").
#include "platform/rtl/filer.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TComponent;
class TStream;

// Writes the binary stream of Text to Output; the returned source maps its positions to lines.
// Bad text raises EReadError "<FileName>(<line>): <what is wrong>" ("<text>" without a name).
std::shared_ptr<TStreamSource> ObjectTextToBinary(const QString& Text, TStream* Output,
                                                  const QString& FileName = {});
// Writes the text form (UTF-8) of the binary stream read from Input. A name or identifier the
// text form could not read back (not an identifier; a keyword as a property's name; Null as an
// item of a list) raises EReadError.
void ObjectBinaryToText(TStream* Input, TStream* Output);
// Whether Text reads in the text form as one identifier ("Font.Name" is one).
bool IsFormIdentifier(const QString& Text);

// Reads a text form resource into Root, or into a new root created from the resource's class
// when Root is nullptr, and returns the root. A root created here is freed again on an error.
TComponent* ReadFormResource(const QString& Text, const QString& FileName,
                             TComponent* Root = nullptr);
// The same for a resource kept as UTF-8 bytes; bytes that are not UTF-8 raise EReadError.
TComponent* ReadFormResource(const QByteArray& Utf8, const QString& FileName,
                             TComponent* Root = nullptr);
// The same for the resource kept at Path, a file or a Qt resource (":/folder/name.form"), whose
// errors name it by its file name. A resource that cannot be read raises EReadError
// "Cannot read form resource "<Path>". <reason>".
TComponent* ReadFormResourceFile(const QString& Path, TComponent* Root = nullptr);
