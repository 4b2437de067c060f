#include "tools/import/vcard.hpp"

#include "calendar/day_numbers.hpp"
#include "platform/ascii.hpp"
#include "tools/common/sample_years.hpp"
#include "tools/import/text.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace nivex::tools {

namespace {

struct Parameter {
    std::string name;  // upper case; empty for a bare 2.1 word such as QUOTED-PRINTABLE
    std::string value; // without quotes
};

struct Property {
    std::size_t line = 0;
    std::string group; // "item1" of "item1.X-ABDATE", upper case
    std::string name;  // upper case, without its group
    std::vector<Parameter> parameters;
    std::string value;   // decoded bytes, text escapes still in place
    std::string label{}; // a label the property gives itself (Android's custom events)
};

struct Card {
    std::size_t line = 0; // of BEGIN:VCARD
    std::string formatted_name;
    std::string name;
    std::vector<Property> dates;               // in the order written
    std::map<std::string, std::string> labels; // X-ABLabel by group
    bool agent_follows = false;                // a 2.1 AGENT: with its card on the lines after it
};

struct CardDate {
    int year; // -1 when the card gives none
    int month;
    int day;
};

// A property line once its folds are undone, with the line it began on.
struct LogicalLine {
    std::size_t number;
    std::string text;
};

// How far the head (name and parameters) of the line being put together is
// known, so that each fold is looked at once: the head ends at the first
// colon outside double quotes.
struct HeadSearch {
    std::size_t scanned = 0;
    bool quoted = false;
    bool found = false;
    bool quoted_printable = false;
};

bool is_quoted_printable(std::string_view head) {
    const std::string upper = upper_cased(head);
    return upper.find("QUOTED-PRINTABLE") != std::string::npos;
}

void search_head(HeadSearch& search, std::string_view text) {
    for (; !search.found && search.scanned < text.size(); ++search.scanned) {
        const char c = text[search.scanned];
        if (c == '"') search.quoted = !search.quoted;
        if (c != ':' || search.quoted) continue;
        search.found = true;
        search.quoted_printable = is_quoted_printable(text.substr(0, search.scanned));
        return;
    }
}

// A card's first and last lines are never part of a value, even after a
// quoted-printable value that ends in a soft break.
bool opens_or_closes_card(std::string_view line) {
    return same_folded(line, "BEGIN:VCARD") || same_folded(line, "END:VCARD");
}

// Folding puts a blank or a tab before a continued line; a 2.1 quoted-printable
// value instead ends its broken lines with "=".
std::vector<LogicalLine> logical_lines(std::string_view bytes) {
    std::vector<LogicalLine> lines;
    HeadSearch search;
    bool soft_break = false;
    std::size_t number = 0;
    for (std::size_t at = 0; at <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        const bool folded = !lines.empty() && (line.starts_with(' ') || line.starts_with('\t'));
        if (soft_break && !opens_or_closes_card(line)) {
            lines.back().text += line;
        } else if (folded && !soft_break) {
            lines.back().text += line.substr(1);
        } else {
            lines.push_back({number, std::string(line)});
            search = HeadSearch{};
        }
        std::string& text = lines.back().text;
        search_head(search, text);
        soft_break = search.quoted_printable && text.ends_with('=');
        if (soft_break) text.pop_back();
    }
    return lines;
}

// The head of a line ends at the first colon outside double quotes.
std::size_t head_end(std::string_view text) {
    HeadSearch search;
    search_head(search, text);
    return search.found ? search.scanned : std::string_view::npos;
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

// Old phones name a Western single-byte set; everything else is taken as UTF-8.
std::string from_charset(std::string text, std::string_view charset) {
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

std::optional<Property> property_of(const LogicalLine& line) {
    const std::string_view text = line.text;
    const std::size_t end = head_end(text);
    if (end == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> head = split_unquoted(text.substr(0, end), ';');
    Property property;
    property.line = line.number;
    const std::size_t dot = head[0].rfind('.');
    if (dot != std::string_view::npos) property.group = upper_cased(head[0].substr(0, dot));
    property.name = upper_cased(dot == std::string_view::npos ? head[0] : head[0].substr(dot + 1));
    for (std::size_t i = 1; i < head.size(); ++i)
        property.parameters.push_back(parameter_of(head[i]));
    std::string value(text.substr(end + 1));
    if (is_quoted_printable(text.substr(0, end))) value = quoted_printable_decoded(value);
    const Parameter* charset = find_parameter(property, "CHARSET");
    property.value = charset ? from_charset(std::move(value), charset->value) : std::move(value);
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
    for (const std::size_t i : {3u, 1u, 2u, 0u, 4u}) {
        name += ' ';
        name += unescaped(parts[i], ',');
    }
    return one_line(name);
}

// `text` laid out as `form`, where 'd' stands for a digit and every other
// byte for itself.
bool has_form(std::string_view text, std::string_view form) {
    if (text.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'd' ? !is_digit(text[i]) : text[i] != form[i]) return false;
    return true;
}

template <std::size_t N>
bool has_any_form(std::string_view text, const std::array<std::string_view, N>& forms) {
    return std::any_of(forms.begin(), forms.end(),
                       [&](std::string_view form) { return has_form(text, form); });
}

// A time after the T: hours, minutes and seconds, the later ones optional,
// in the basic or (3.0) extended form, then an optional zone.
bool is_card_time(std::string_view text) {
    constexpr std::array<std::string_view, 5> times{"dd", "dddd", "dddddd", "dd:dd", "dd:dd:dd"};
    constexpr std::array<std::string_view, 4> zones{"", "Z", "dd", "dddd"};
    const std::size_t zone = text.find_first_of("Z+-");
    const std::string_view time = text.substr(0, zone);
    std::string_view offset = zone == std::string_view::npos ? "" : text.substr(zone);
    if (offset.starts_with('+') || offset.starts_with('-')) {
        offset.remove_prefix(1);
        if (has_form(offset, "dd:dd")) offset = "dddd";
        if (offset.empty() || offset == "Z") return false;
    }
    return has_any_form(time, times) && (offset == "dddd" || has_any_form(offset, zones));
}

// The dates with a month and a day as vCard writes them, 4.0 in its basic
// form, 3.0 in the extended one: 19850412, 1985-04-12, --0412, --04-12.
std::optional<CardDate> date_of(std::string_view text) {
    if (has_form(text, "dddddddd"))
        return CardDate{number_of(text.substr(0, 4)), number_of(text.substr(4, 2)),
                        number_of(text.substr(6, 2))};
    if (has_form(text, "dddd-dd-dd"))
        return CardDate{number_of(text.substr(0, 4)), number_of(text.substr(5, 2)),
                        number_of(text.substr(8, 2))};
    if (has_form(text, "--dddd"))
        return CardDate{-1, number_of(text.substr(2, 2)), number_of(text.substr(4, 2))};
    if (has_form(text, "--dd-dd"))
        return CardDate{-1, number_of(text.substr(2, 2)), number_of(text.substr(5, 2))};
    return std::nullopt;
}

// Years that contact programs write for a date without a year.
constexpr std::array<int, 2> placeholder_years{1604, 0};

std::optional<CardDate> card_date(const Property& property) {
    std::string_view text = property.value;
    text = trimmed(text, " \t");
    const std::size_t time = text.find('T');
    if (time != std::string_view::npos && !is_card_time(text.substr(time + 1))) return std::nullopt;
    std::optional<CardDate> found = date_of(text.substr(0, time));
    if (!found) return std::nullopt;
    if (std::find(placeholder_years.begin(), placeholder_years.end(), found->year) !=
        placeholder_years.end())
        found->year = -1;
    // Apple writes a birthday without a year under a year it names.
    if (const Parameter* omitted = find_parameter(property, "X-APPLE-OMIT-YEAR");
        omitted && has_form(omitted->value, "dddd") && number_of(omitted->value) == found->year)
        found->year = -1;
    const int year = found->year < 0 ? leap_sample_year : found->year;
    if (found->month < 1 || found->month > 12 || found->day < 1 ||
        found->day > month_length(found->month, year))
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

// The year as the vCard writes it: four digits at least, 0042 for 42.
std::string year_text(int year) {
    std::string text = std::to_string(year);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

const std::string& name_of(const Card& card) {
    return card.formatted_name.empty() ? card.name : card.formatted_name;
}

std::string shown_name(const Card& card) {
    return name_of(card).empty() ? "(no name)" : name_of(card);
}

// What a date of a card is for.
enum class DateUse { birthday, anniversary, labelled, unlabelled };

// The names under which contact programs write an anniversary.
constexpr std::array<std::string_view, 5> anniversary_names{
    "ANNIVERSARY", "X-ANNIVERSARY", "X-MS-ANNIVERSARY", "X-EVOLUTION-ANNIVERSARY",
    "X-KADDRESSBOOK-X-ANNIVERSARY"};

bool is_date_property(std::string_view name) {
    return name == "BDAY" || name == "X-ABDATE" ||
           std::find(anniversary_names.begin(), anniversary_names.end(), name) !=
               anniversary_names.end();
}

// Apple writes its own labels as "_$!<Anniversary>!$_", a user's as they are.
std::string label_of(const Card& card, const Property& property) {
    if (!property.label.empty()) return one_line(unescaped(property.label));
    const auto found =
        property.group.empty() ? card.labels.end() : card.labels.find(property.group);
    if (found == card.labels.end()) return {};
    std::string_view label = found->second;
    if (label.starts_with("_$!<") && label.ends_with(">!$_") && label.size() >= 8)
        label = label.substr(4, label.size() - 8);
    return one_line(unescaped(label));
}

DateUse use_of(const Property& property, const std::string& label) {
    if (property.name == "BDAY") return DateUse::birthday;
    if (property.name != "X-ABDATE" || same_folded(label, "Anniversary"))
        return DateUse::anniversary;
    return label.empty() ? DateUse::unlabelled : DateUse::labelled;
}

// Takes one date of a card: a birthday, an anniversary or another date that
// Apple labels; every date that gives no entry is counted.
void add_date(ImportState& state, const Card& card, const Property& property, DateUse use,
              const std::string& label, const std::string& path) {
    const std::string& name = name_of(card);
    const std::string what = name.empty() ? property.name + ":" + one_line(property.value) : name;
    const auto skip = [&](Skip why) { count(state, why, path, property.line, what); };
    if (use == DateUse::unlabelled) return skip(Skip::card_date_unlabelled);
    if (gives_text(property)) return skip(Skip::date_as_text);
    const std::optional<CardDate> date = card_date(property);
    if (!date) return skip(Skip::card_date_unknown);
    if (name.empty()) return skip(Skip::card_without_name);
    // A reminder's day counts on past its month's end: February 29 would show on March 1.
    if (use != DateUse::birthday && date->month == 2 && date->day == 29)
        return skip(Skip::leap_day);
    ImportedEntry entry{date->month, date->day, name};
    entry.year_in_text = false;
    entry.kind = use == DateUse::birthday ? 'B' : 'R';
    entry.anniversary = use == DateUse::anniversary;
    const std::string year = date->year < 0 ? std::string() : year_text(date->year);
    if (use == DateUse::birthday)
        entry.year = year;
    else
        entry.text =
            (use == DateUse::anniversary ? "Anniversary of " + name : name + ": " + label) +
            (year.empty() ? "" : ", " + year);
    state.entries.push_back(std::move(entry));
}

// A card has one birthday and one anniversary; a second is counted (4.0
// gives alternatives of one date that way).
void finish_card(ImportState& state, Card& card, const std::string& path) {
    // A name of control characters alone counts as none; the others are
    // taken out of the entries' texts, as every reader's are.
    if (only_controls(card.formatted_name)) card.formatted_name.clear();
    if (card.formatted_name.empty() && only_controls(card.name)) card.name.clear();
    if (card.dates.empty())
        return count(state, Skip::card_without_date, path, card.line, shown_name(card));
    bool birthday = false, anniversary = false;
    for (const Property& property : card.dates) {
        const std::string label = label_of(card, property);
        const DateUse use = use_of(property, label);
        const bool one_only = use == DateUse::birthday || use == DateUse::anniversary;
        bool& taken = use == DateUse::birthday ? birthday : anniversary;
        if (one_only && taken) {
            count(state, Skip::card_date_again, path, property.line, shown_name(card));
            continue;
        }
        if (one_only) taken = true;
        add_date(state, card, property, use, label, path);
    }
}

// Android writes the dates of a contact as X-ANDROID-CUSTOM, the kind of
// data first: "vnd.android.cursor.item/contact_event;DATE;TYPE;LABEL;...",
// TYPE 3 a birthday, 1 an anniversary, 0 a date of the user's LABEL, 2
// "other". Each becomes the date property it stands for.
void take_android_event(Card& card, Property property) {
    std::vector<std::string_view> parts;
    const std::string_view value = property.value;
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t end = std::min(value.find(';', at), value.size());
        parts.push_back(value.substr(at, end - at));
        at = end + 1;
    }
    if (parts.size() < 3 || parts[0] != "vnd.android.cursor.item/contact_event") return;
    const std::string_view type = trimmed(parts[2]);
    property.name = type == "3" ? "BDAY" : type == "1" ? "ANNIVERSARY" : "X-ABDATE";
    property.group.clear();
    // Another type, "other" among them, is a date without a label.
    if (type == "0" && parts.size() > 3) property.label = parts[3];
    property.value = std::string(parts[1]);
    card.dates.push_back(std::move(property));
}

// The first FN and N count; later ones (4.0 gives alternatives) do not.
void take_property(Card& card, Property property) {
    card.agent_follows = property.name == "AGENT" && one_line(property.value).empty();
    if (property.name == "FN" && card.formatted_name.empty())
        card.formatted_name = one_line(unescaped(property.value));
    else if (property.name == "N" && card.name.empty())
        card.name = name_put_together(property.value);
    else if (property.name == "X-ABLABEL" && !property.group.empty())
        card.labels[property.group] = property.value;
    else if (is_date_property(property.name))
        card.dates.push_back(std::move(property));
    else if (property.name == "X-ANDROID-CUSTOM")
        take_android_event(card, std::move(property));
}

} // namespace

void read_vcards(std::string_view bytes, const std::string& path, ImportState& state) {
    // The cards open now: a 2.1 card may hold another, its AGENT's, which
    // is a card of its own. A card without its END ends where the next
    // one begins, or with the file, and is counted.
    std::vector<Card> open;
    const auto cut_short = [&](const Card& card) {
        count(state, Skip::card_unended, path, card.line, shown_name(card));
    };
    for (const LogicalLine& line : logical_lines(bytes)) {
        std::optional<Property> property = property_of(line);
        if (!property) continue;
        const bool begins =
            property->name == "BEGIN" && same_folded(one_line(property->value), "VCARD");
        const bool ends =
            property->name == "END" && same_folded(one_line(property->value), "VCARD");
        if (begins) {
            if (!open.empty() && !open.back().agent_follows) {
                cut_short(open.back());
                open.pop_back();
            }
            if (!open.empty()) open.back().agent_follows = false;
            open.emplace_back().line = line.number;
        } else if (ends && !open.empty()) {
            finish_card(state, open.back(), path);
            open.pop_back();
        } else if (!open.empty()) {
            take_property(open.back(), std::move(*property));
        }
    }
    for (const Card& card : open) cut_short(card);
}

} // namespace nivex::tools
