#include "tools/import/vcard.hpp"

#include "calendar/day_numbers.hpp"
#include "platform/ascii.hpp"
#include "tools/common/sample_years.hpp"
#include "tools/import/text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace nivex::tools {

namespace {

// A property line once its folds are undone, with the line it began on.
struct LogicalLine {
    std::size_t number;
    std::string text;
};

struct Parameter {
    std::string name;  // upper case; empty for a bare 2.1 word such as QUOTED-PRINTABLE
    std::string value; // without quotes
};

struct Property {
    std::string name; // upper case, without its group ("item1.")
    std::vector<Parameter> parameters;
    std::string value; // decoded bytes, text escapes still in place
};

struct Card {
    std::size_t line = 0; // of BEGIN:VCARD
    std::string formatted_name;
    std::string name;
    std::optional<Property> birthday;
    std::optional<Property> anniversary;
};

struct CardDate {
    int year; // -1 when the card gives none
    int month;
    int day;
};

bool is_quoted_printable(std::string_view head) {
    const std::string upper = upper_cased(head);
    return upper.find("QUOTED-PRINTABLE") != std::string::npos;
}

// The head of a line (its name and parameters) ends at the first colon
// outside double quotes.
std::size_t head_end(std::string_view text) {
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '"') quoted = !quoted;
        if (text[at] == ':' && !quoted) return at;
    }
    return std::string_view::npos;
}

bool is_quoted_printable_line(std::string_view text) {
    const std::size_t end = head_end(text);
    return end != std::string_view::npos && is_quoted_printable(text.substr(0, end));
}

// Folding puts a blank or a tab before a continued line; a 2.1 quoted-printable
// value instead ends its broken lines with "=".
std::vector<LogicalLine> logical_lines(std::string_view bytes) {
    std::vector<LogicalLine> lines;
    bool soft_break = false;
    std::size_t number = 0;
    for (std::size_t at = 0; at <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const bool folded = !lines.empty() && (line.starts_with(' ') || line.starts_with('\t'));
        if (soft_break)
            lines.back().text += line;
        else if (folded)
            lines.back().text += line.substr(1);
        else
            lines.push_back({number, std::string(line)});
        std::string& text = lines.back().text;
        soft_break = text.ends_with('=') && is_quoted_printable_line(text);
        if (soft_break) text.pop_back();
    }
    return lines;
}

// Splits at `separator` outside double quotes.
std::vector<std::string_view> split_unquoted(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '"') quoted = !quoted;
        if (text[at] == separator && !quoted) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

Parameter parameter_of(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {{}, upper_cased(text)};
    std::string_view value = text.substr(equals + 1);
    if (value.size() >= 2 && value.starts_with('"') && value.ends_with('"'))
        value = value.substr(1, value.size() - 2);
    return {upper_cased(text.substr(0, equals)), std::string(value)};
}

const Parameter* find_parameter(const Property& property, std::string_view name) {
    for (const Parameter& parameter : property.parameters)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "=C3=A9" to its bytes; an "=" that starts no pair of hex digits stays.
std::string quoted_printable_decoded(std::string_view text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int high = text[at] == '=' && at + 2 < text.size() ? hex_value(text[at + 1]) : -1;
        const int low = high >= 0 ? hex_value(text[at + 2]) : -1;
        if (low < 0) {
            bytes += text[at];
            continue;
        }
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return bytes;
}

// Windows-1252 where it differs from Latin-1, for 0x80 to 0x9F; 0 where it has no character.
constexpr std::array<char16_t, 32> windows_1252_high{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void append_utf8(std::string& text, unsigned code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Old phones name a Western single-byte set; everything else is taken as UTF-8.
std::string as_utf8(std::string text, std::string_view charset) {
    const std::string name = upper_cased(charset);
    const bool windows = name == "WINDOWS-1252" || name == "CP1252";
    if (!windows && name != "ISO-8859-1" && name != "ISO8859-1" && name != "LATIN1") return text;
    std::string converted;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool mapped = windows && byte >= 0x80 && byte < 0xA0;
        const unsigned code = mapped ? windows_1252_high[byte - 0x80] : byte;
        append_utf8(converted, code ? code : '?');
    }
    return converted;
}

std::optional<Property> property_of(std::string_view line) {
    const std::size_t end = head_end(line);
    if (end == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> head = split_unquoted(line.substr(0, end), ';');
    Property property;
    const std::size_t dot = head[0].rfind('.');
    property.name = upper_cased(dot == std::string_view::npos ? head[0] : head[0].substr(dot + 1));
    for (std::size_t i = 1; i < head.size(); ++i)
        property.parameters.push_back(parameter_of(head[i]));
    std::string value(line.substr(end + 1));
    if (is_quoted_printable(line.substr(0, end))) value = quoted_printable_decoded(value);
    const Parameter* charset = find_parameter(property, "CHARSET");
    property.value = charset ? as_utf8(std::move(value), charset->value) : std::move(value);
    return property;
}

// Undoes the text escapes; an unescaped `separator` (if not 0) becomes a blank.
std::string unescaped(std::string_view text, char separator = 0) {
    std::string result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == separator) {
            result += ' ';
        } else if (c == '\\' && at + 1 < text.size()) {
            const char next = text[++at];
            result += next == 'n' || next == 'N' ? ' ' : next;
        } else {
            result += c;
        }
    }
    return result;
}

// The components of N, split at unescaped semicolons.
std::vector<std::string> name_parts(std::string_view value) {
    std::vector<std::string> parts{{}};
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] == ';') {
            parts.emplace_back();
        } else {
            if (value[at] == '\\' && at + 1 < value.size()) parts.back() += value[at++];
            parts.back() += value[at];
        }
    }
    return parts;
}

// N holds family, given and additional names, prefixes and suffixes; a name
// reads prefix, given, additional, family, suffix.
std::string name_put_together(std::string_view value) {
    std::vector<std::string> parts = name_parts(value);
    parts.resize(5);
    std::string name;
    for (const std::size_t i : {3, 1, 2, 0, 4}) {
        name += ' ';
        name += unescaped(parts[i], ',');
    }
    return one_line(name);
}

// The digits of a date with its dashes taken out: "1985-04-12" and "19850412"
// give "19850412", "--04-12" and "--0412" give "--0412".
std::string compact_date(std::string_view text) {
    const bool no_year = text.starts_with("--");
    if (no_year) text.remove_prefix(2);
    std::string digits;
    for (const char c : text)
        if (c != '-') digits += c;
    return no_year ? "--" + digits : digits;
}

std::optional<CardDate> card_date(const Property& property) {
    std::string_view text = property.value;
    text = trimmed(text, " \t");
    text = text.substr(0, text.find('T'));
    const std::string date = compact_date(text);
    const bool no_year = date.starts_with("--");
    const std::string_view digits = std::string_view(date).substr(no_year ? 2 : 0);
    if (digits.size() != (no_year ? 4 : 8) || !all_digits(digits)) return std::nullopt;
    CardDate found{no_year ? -1 : number_of(digits.substr(0, 4)),
                   number_of(digits.substr(no_year ? 0 : 4, 2)),
                   number_of(digits.substr(no_year ? 2 : 6, 2))};
    // Apple writes a birthday without a year under a year it names.
    if (const Parameter* omitted = find_parameter(property, "X-APPLE-OMIT-YEAR");
        omitted && all_digits(omitted->value) && !omitted->value.empty() &&
        number_of(omitted->value.substr(0, 4)) == found.year)
        found.year = -1;
    const int year = found.year < 0 ? leap_sample_year : found.year;
    if (found.month < 1 || found.month > 12 || found.day < 1 ||
        found.day > month_length(found.month, year))
        return std::nullopt;
    return found;
}

void count(ImportState& state, Skip why, const std::string& path, std::size_t line,
           std::string_view what) {
    count_skip(state, why, path + ":" + std::to_string(line), what);
}

bool gives_text(const Property& property) {
    const Parameter* value = find_parameter(property, "VALUE");
    return value && same_folded(value->value, "text");
}

std::string four_digits(int year) {
    std::string text = std::to_string(year);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

void add_date(ImportState& state, const Card& card, const Property& property, bool birthday,
              const std::string& path) {
    const std::string& name = card.formatted_name.empty() ? card.name : card.formatted_name;
    const std::string what = name.empty() ? property.name + ":" + one_line(property.value) : name;
    if (gives_text(property)) return count(state, Skip::date_as_text, path, card.line, what);
    const std::optional<CardDate> date = card_date(property);
    if (!date) return count(state, Skip::card_date_unknown, path, card.line, what);
    if (name.empty()) return count(state, Skip::card_without_name, path, card.line, what);
    ImportedEntry entry{date->month, date->day, name};
    entry.year_in_text = false;
    entry.kind = birthday ? 'B' : 'R';
    entry.anniversary = !birthday;
    const std::string year = date->year < 0 ? std::string() : four_digits(date->year);
    if (birthday)
        entry.year = year;
    else
        entry.text = "Anniversary of " + name + (year.empty() ? "" : ", " + year);
    state.entries.push_back(std::move(entry));
}

void finish_card(ImportState& state, const Card& card, const std::string& path) {
    if (!card.birthday && !card.anniversary) {
        const std::string& name = card.formatted_name.empty() ? card.name : card.formatted_name;
        return count(state, Skip::card_without_date, path, card.line, name);
    }
    if (card.birthday) add_date(state, card, *card.birthday, true, path);
    if (card.anniversary) add_date(state, card, *card.anniversary, false, path);
}

// The first of each property counts; later ones (4.0 gives alternatives) do not.
void take_property(Card& card, Property property) {
    if (property.name == "FN" && card.formatted_name.empty())
        card.formatted_name = one_line(unescaped(property.value));
    else if (property.name == "N" && card.name.empty())
        card.name = name_put_together(property.value);
    else if (property.name == "BDAY" && !card.birthday)
        card.birthday = std::move(property);
    else if ((property.name == "ANNIVERSARY" || property.name == "X-ANNIVERSARY") &&
             !card.anniversary)
        card.anniversary = std::move(property);
}

} // namespace

void read_vcards(std::string_view bytes, const std::string& path, ImportState& state) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::optional<Card> card;
    int depth = 0; // a 2.1 card may hold another (AGENT), whose dates are not this one's
    for (const LogicalLine& line : logical_lines(bytes)) {
        std::optional<Property> property = property_of(line.text);
        if (!property) continue;
        const bool begins =
            property->name == "BEGIN" && same_folded(one_line(property->value), "VCARD");
        const bool ends =
            property->name == "END" && same_folded(one_line(property->value), "VCARD");
        if (begins && depth++ == 0) {
            card = Card{};
            card->line = line.number;
        } else if (ends && depth > 0 && --depth == 0) {
            finish_card(state, *card, path);
            card.reset();
        } else if (card && depth == 1) {
            take_property(*card, std::move(*property));
        }
    }
    if (card) finish_card(state, *card, path);
}

} // namespace nivex::tools
