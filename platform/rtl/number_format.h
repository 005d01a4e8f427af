#pragma once
// Numbers to text and back with the format settings' separators. Each routine has an overload
// taking explicit settings; the other uses the global FormatSettings.
#include "platform/rtl/format_settings.h"
#include "platform/rtl/variant.h"

#include <QString>

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Sections "positive;negative;zero" of '0', '#', ',', '.', "E+00" and quoted literals.
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const TFormatSettings& settings);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings);
// General format, 15 significant digits.
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);
QString CurrToStr(Currency value);
QString CurrToStr(Currency value, const TFormatSettings& settings);
QString CurrToStrF(Currency value, TFloatFormat format, int digits);
QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& settings);

// Blanks around the text are allowed; the decimal separator is the settings' one. Raise
// EConvertError "'x' is not a valid floating point value".
double StrToFloat(const QString& text);
double StrToFloat(const QString& text, const TFormatSettings& settings);
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings);
double StrToFloatDef(const QString& text, double fallback);
// A number as an operator types it: a comma and a point are both the decimal separator, whatever
// the settings' one is. Raises EConvertError "«x» не является числом", naming the text as typed
// in the operator's language.
double TypedTextToFloat(const QString& text);
// The characters TypedTextToFloat takes as the decimal separator.
QString TypedDecimalSeparators();
double StrToFloatDef(const QString& text, double fallback, const TFormatSettings& settings);

// Decimal, or hexadecimal with a '$' or "0x" prefix. Raise EConvertError with SNotAnInteger
// (message_texts.h).
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int fallback);
qint64 StrToInt64(const QString& text);
bool TryStrToInt64(const QString& text, qint64& value);
QString IntToStr(qint64 value);
