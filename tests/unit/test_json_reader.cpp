/*
 * Tests the JSON reader on raw bytes through three ways in: claimed_names, which picks out the
 * names in a shortcut file; parse_json_document, which builds the whole document; and read_json,
 * which hands what it reads to a handler. The first table sends each text through the first two,
 * so that they cannot come to differ on what is readable. The second checks the kind and place of
 * a refusal. The texts are QByteArrays with their length, since some hold a NUL or bytes that are
 * no UTF-8.
 */
#include "core/json_document.h"
#include "core/json_reader.h"
#include "core/shortcut_file.h"

#include <QTest>

using namespace quorvia;

namespace {

std::string_view view(const QByteArray& bytes) {
    // The size goes along, so a NUL inside does not end the text as it would a C string. The view
    // is good only while bytes lives.
    return {bytes.constData(), std::size_t(bytes.size())};
}

QByteArray nested(int depth) {
    // The object is the first level, so depth - 1 arrays go inside it: nested(3) ends in "deep":
    // [[]]}, three levels in all.
    return R"({"process_names": ["a.exe"], "deep": )" + QByteArray(depth - 1, '[') +
           QByteArray(depth - 1, ']') + "}";
}

// Reads a text and keeps nothing of it.
class Ignore : public JsonHandler {
    void start(bool, std::size_t) override {}
    void end() override {}
    void key(std::string&, std::size_t) override {}
    void string(std::string&, std::size_t) override {}
    void scalar(Json&&, std::size_t) override {}
};

} // namespace

// The one reader of JSON text: the catalogue's quick read of the names a shortcut file claims, where a text
// stops being readable, and the numbers too large to hold.
class JsonReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void claimed_names_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("names");
        const auto names = [](const char* row, const QByteArray& bytes, const QStringList& expected) {
            // addRow takes a printf format, so the row's name goes through "%s" in case it holds a
            // percent sign.
            QTest::addRow("%s", row) << bytes << true << expected;
        };
        // No names are expected although many of these texts hold a proper "a.exe": one fault
        // anywhere refuses the whole text.
        const auto unreadable = [](const char* row, const QByteArray& bytes) {
            QTest::addRow("%s", row) << bytes << false << QStringList();
        };
        // Names come out as written, neither put in small letters nor stripped of ".exe".
        names("plain", R"({"app_name": "Bloc-notes", "process_names": ["notepad.exe", "Notepad"]})",
              {"notepad.exe", "Notepad"});
        names("white space around", " \t\r\n{ \"process_names\" : [ \"a.exe\" ] } \n", {"a.exe"});
        // Without a proper list the result is an empty list and not a refusal, for the text is
        // still readable.
        names("empty object", "{}", {});
        names("names empty", R"({"process_names": []})", {});
        names("names not an array", R"({"process_names": "a.exe"})", {});
        names("names an object", R"({"process_names": {"a": "a.exe"}})", {});
        // Strings directly in the array count, the empty one too; those in an array or object
        // inside it do not.
        names("only the strings of the array",
              R"({"process_names": [1, null, "a.exe", ["b.exe"], {"c": "c.exe"}, true, ""]})", {"a.exe", ""});
        names("names deeper down are none", R"({"x": {"process_names": ["a.exe"]}})", {});
        // The last of two equal keys wins outright: its list replaces the first and is not added
        // to it.
        names("repeated, the last an array", R"({"process_names": ["a.exe"], "process_names": ["b.exe"]})",
              {"b.exe"});
        // A later value that is no array also wipes out the names found before it.
        names("repeated, the last no array", R"({"process_names": ["a.exe"], "process_names": 5})", {});
        names("escaped key", R"({"process\u005fnames": ["a.exe"]})", {"a.exe"});
        // Written without a raw string: moc reads \" in one as the end of the string.
        names("escapes", "{\"process_names\": [\"a\\\"b\\\\c\\/d\\t.exe\", \"\\u00e9\\ud83d\\ude00.exe\"]}",
              {"a\"b\\c/d\t.exe", "é😀.exe"});
        // Characters of two, three and four bytes. DEL is allowed unescaped, as JSON forbids only
        // control characters below U+0020.
        names("UTF-8 and DEL", "{\"process_names\": [\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\x7f.exe\"]}",
              {"é中😀\x7f.exe"});
        names("numbers of every form",
              R"({"n": [0, -0, 12, -3.25, 1e5, 1E+5, 2e-3, 1.5E-7, 1e-400], "process_names": ["a.exe"]})",
              {"a.exe"});
        // The largest double is about 1.8e308, and 30 digits are more than 64 bits can hold.
        // Neither may make the file unreadable.
        names("numbers too large to hold",
              R"({"n": [1e999, 123456789012345678901234567890], "process_names": ["a.exe"]})", {"a.exe"});
        names("numbers too large among the names", R"({"process_names": ["a.exe", 1e400, -1e999, "b.exe"]})",
              {"a.exe", "b.exe"});
        // A string that contains a number too large to hold is still a string. The expected text
        // is built from QChar(0) because a C string would end at the NUL.
        names("a name that begins with U+0000", R"({"process_names": ["\u0000#1e999", "a.exe"]})",
              {QString(QChar(0)) + "#1e999", "a.exe"});
        names("nested at the limit", nested(int(max_json_depth)), {"a.exe"});

        unreadable("empty", "");
        unreadable("white space only", "  \n");
        // JSON allows only space, tab, line feed and carriage return between its parts.
        unreadable("form feed is no white space", "\f{\"process_names\": [\"a.exe\"]}");
        unreadable("byte-order mark", "\xEF\xBB\xBF{\"process_names\": [\"a.exe\"]}");
        unreadable("top-level array", R"([{"process_names": ["a.exe"]}])");
        unreadable("top-level string", R"("process_names")");
        unreadable("trailing comma", R"({"process_names": ["a.exe"],})");
        unreadable("trailing comma in the array", R"({"process_names": ["a.exe",]})");
        unreadable("a second value", R"({"process_names": ["a.exe"]} {})");
        unreadable("text after the value", R"({"process_names": ["a.exe"]}x)");
        // The length is given because the literal holds a NUL: 28 bytes of object, the NUL, a
        // space and three brackets make 33. A reader that stopped at the NUL would take the object
        // for the whole text.
        unreadable("NUL after the value", QByteArray("{\"process_names\": [\"a.exe\"]}\0 [[[", 33));
        unreadable("NUL in a string", QByteArray("{\"process_names\": [\"a\0b\"]}", 24));
        unreadable("unclosed", R"({"process_names": ["a.exe"])");
        unreadable("key without quotes", R"({process_names: ["a.exe"]})");
        unreadable("single quotes", R"({'process_names': ['a.exe']})");
        unreadable("comment", "{\"process_names\": [\"a.exe\"] /* x */}");
        unreadable("a number where a key goes", R"({"process_names": ["a.exe"], -1e400: true})");
        unreadable("lone high surrogate", R"({"process_names": ["\ud83d.exe"]})");
        unreadable("lone low surrogate", R"({"process_names": ["\ude00.exe"]})");
        unreadable("high surrogate, then no low one", R"({"process_names": ["\ud83d\u0041.exe"]})");
        unreadable("short escape", R"({"process_names": ["\u00e"]})");
        unreadable("unknown escape", R"({"process_names": ["\x41"]})");
        unreadable("control character", "{\"process_names\": [\"a\tb.exe\"]}");
        // This and the next two would give a number by plain arithmetic, but UTF-8 forbids them: a
        // longer form of U+0000, then U+D800, then U+110000, one past the last character.
        unreadable("overlong UTF-8", "{\"process_names\": [\"\xc0\x80.exe\"]}");
        unreadable("UTF-8 surrogate", "{\"process_names\": [\"\xed\xa0\x80.exe\"]}");
        unreadable("UTF-8 beyond U+10FFFF", "{\"process_names\": [\"\xf4\x90\x80\x80.exe\"]}");
        unreadable("UTF-8 cut short", "{\"process_names\": [\"\xe4\xb8\"]}");
        unreadable("UTF-8 continuation alone", "{\"process_names\": [\"\x80.exe\"]}");
        // The bad byte is in a value that claimed_names does not return. The quick read must check
        // what it skips as strictly as what it keeps.
        unreadable("Latin-1 elsewhere", "{\"app_name\": \"Caf\xe9\", \"process_names\": [\"a.exe\"]}");
        unreadable("leading zero", R"({"n": 01, "process_names": ["a.exe"]})");
        // A number too large to hold is bound by the same grammar as the others.
        unreadable("leading zero of a large number", R"({"n": 01e400, "process_names": ["a.exe"]})");
        unreadable("bare point", R"({"n": 1., "process_names": ["a.exe"]})");
        unreadable("point first", R"({"n": .5, "process_names": ["a.exe"]})");
        unreadable("plus sign", R"({"n": +1, "process_names": ["a.exe"]})");
        unreadable("bare exponent", R"({"n": 1e, "process_names": ["a.exe"]})");
        unreadable("large number run into another", R"({"n": 1e400-1, "process_names": ["a.exe"]})");
        unreadable("hexadecimal", R"({"n": 0x10, "process_names": ["a.exe"]})");
        unreadable("literal cut short", R"({"t": tru, "process_names": ["a.exe"]})");
        unreadable("literal in capitals", R"({"t": True, "process_names": ["a.exe"]})");
        unreadable("nested beyond the limit", nested(int(max_json_depth) + 1));
    }
    void claimed_names() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QStringList, names);
        // Qualified, because inside the class the plain name finds this test method first.
        const auto claimed = quorvia::claimed_names(view(bytes));
        QCOMPARE(claimed.has_value(), readable);
        QStringList found;
        for (const auto& name : claimed.value_or(std::vector<std::string>())) {
            // Built with the size, so that a name with a NUL in it is not cut short.
            found << QString::fromUtf8(name.data(), qsizetype(name.size()));
        }
        QCOMPARE(found, names);
        // The whole document is read by the same rules.
        const auto document = parse_json_document(view(bytes));
        // A top-level array or string is a good document but no shortcut file, hence the is_object
        // beside the parse.
        QCOMPARE(document && document->is_object(), readable);
    }

    void refusals_say_where_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("at"); // the text from where the reading stops
        const int syntax = int(JsonReadError::Kind::syntax);
        QTest::addRow("nothing") << QByteArray() << syntax << QByteArray();
        // Where the text ends too early the offset is its size, so nothing is left after it.
        QTest::addRow("ends where a value is due") << QByteArray("{\"a\": ") << syntax << QByteArray();
        QTest::addRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF{}") << int(JsonReadError::Kind::byte_order_mark)
            << QByteArray("\xEF\xBB\xBF{}");
        // The comma and the white space are accepted; the reading stops at the bracket, where a
        // value was due.
        QTest::addRow("trailing comma") << QByteArray("[1,\n ]") << syntax << QByteArray("]");
        QTest::addRow("two commas") << QByteArray("[1,,2]") << syntax << QByteArray(",2]");
        QTest::addRow("a value where a name goes")
            << QByteArray("{\"a\": 1, 2: 3}") << syntax << QByteArray("2: 3}");
        QTest::addRow("a value where ':' goes") << QByteArray("{\"a\" 10}") << syntax << QByteArray("10}");
        QTest::addRow("control character") << QByteArray("[\"ab\ncd\"]") << syntax << QByteArray("\ncd\"]");
        // A bad escape is placed at its backslash, not at the digit or letter that spoils it.
        QTest::addRow("lone surrogate") << QByteArray("[\"x\\ud800\"]") << syntax << QByteArray("\\ud800\"]");
        QTest::addRow("unknown escape") << QByteArray("[\"x\\q\"]") << syntax << QByteArray("\\q\"]");
        // An unclosed string is placed at its opening quote, not at the end of the text where the
        // lack shows.
        QTest::addRow("unclosed string") << QByteArray("[\"abc") << syntax << QByteArray("\"abc");
        // Placed at the bracket where the second l was due, not at the start of the word.
        QTest::addRow("bad literal") << QByteArray("[nul]") << syntax << QByteArray("]");
        QTest::addRow("NUL") << QByteArray("{}\0", 3) << syntax << QByteArray("\0", 1);
        QTest::addRow("a second value") << QByteArray("{} \n[]") << syntax << QByteArray("[]");
        const int deep = int(max_json_depth) + 1;
        // The reading stops at the bracket that opens one level too many, so that last "[" and all
        // the closing ones are left.
        QTest::addRow("too deep") << QByteArray(deep, '[') + QByteArray(deep, ']')
                                  << int(JsonReadError::Kind::too_deep) << "[" + QByteArray(deep, ']');
    }
    void refusals_say_where() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QByteArray, at);
        Ignore ignore;
        const auto error = read_json(view(bytes), ignore);
        QVERIFY(error);
        QCOMPARE(int(error->kind), kind);
        // The rest of the text stands for the offset, which keeps the rows readable: in "[1,,2]"
        // offset 3 leaves ",2]".
        QCOMPARE(bytes.mid(qsizetype(error->offset)), at);
        QVERIFY(!error->message.empty());
    }

    // Numbers that a double or a 64-bit integer cannot hold are kept as written: no string, no number.
    void numbers_too_large_to_hold_keep_their_text() {
        // Written without raw strings, which moc misreads here.
        const auto document = parse_json_document(
            "[1e400, -123456789012345678901234567890, 18446744073709551615, 1.5, \"\\u0000#1e400\"]");
        QVERIFY(document);
        const Json& values = *document;
        QCOMPARE(written_number_text(values[0]), std::optional<std::string_view>("1e400"));
        QCOMPARE(written_number_text(values[1]),
                 std::optional<std::string_view>("-123456789012345678901234567890"));
        // Code that tests for a string or a number must not take such a value for either.
        QVERIFY(!values[0].is_string() && !values[0].is_number());
        // 2^64 - 1, the largest value of 64 bits, still fits and so stays an ordinary number.
        QCOMPARE(values[2].get<std::uint64_t>(), std::uint64_t(18446744073709551615u));
        // Only numbers that do not fit have a written text: 1.5 is held as a double, and the last
        // value is a string, whatever it contains.
        QVERIFY(!written_number_text(values[3]) && !written_number_text(values[4]));
        QVERIFY(values[4].is_string());
        // The kept numbers are written back digit for digit and without quotes, so they read as
        // numbers again.
        QCOMPARE(display_text(values), std::string("[1e400,-123456789012345678901234567890,"
                                                   "18446744073709551615,1.5,\"\\u0000#1e400\"]"));
    }
};

QTEST_GUILESS_MAIN(JsonReaderTest)
#include "test_json_reader.moc"
