#pragma once
// The string table: texts by their numeric ids, kept as UTF-8 source text in
// resources/strings/*.txt (one "id<TAB>text" line each; \n, \r, \t and \\ are escapes).
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <type_traits>

namespace Strings {

// The text of id, or an empty string when the table has none.
QString get(int id);
// True when the table holds id.
bool has(int id);

} // namespace Strings

// One argument of FormatText: any integer type (int, long, unsigned long, qint64, quint32, enums ...),
// floating point, or anything a QVariant holds (QString, const char*, QVariant itself).
class FormatArg {
public:
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    FormatArg(T v) {
        if constexpr (std::is_enum_v<T>) {
            m_value = FormatArg(static_cast<std::underlying_type_t<T>>(v)).m_value;
        } else if constexpr (std::is_same_v<T, bool>) {
            m_value = QVariant(v);
        } else if constexpr (std::is_signed_v<T>) {
            m_value = QVariant(qlonglong(v));
        } else {
            m_value = QVariant(qulonglong(v));
        }
    }
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FormatArg(T v) : m_value(double(v)) {}
    template <class T, std::enable_if_t<!std::is_arithmetic_v<T> && !std::is_enum_v<T> &&
                                            std::is_constructible_v<QVariant, const T&>, int> = 0>
    FormatArg(const T& v) : m_value(v) {}

    const QVariant& value() const { return m_value; }

private:
    QVariant m_value;
};

// Formats a printf-style text ("%s", "%d", "%ld", "%lu", "%u", "%x", "%02d", "%5.1f", "%%") with the
// given arguments in order, as the string table's messages expect. %u and %x show a negative
// 32-bit value as its unsigned 32-bit form, as printf does with an int.
QString FormatText(const QString& format, std::initializer_list<FormatArg> args);

// The caption of every message box: "ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ「ルボ」" (string 2000).
QString AppCaption();
