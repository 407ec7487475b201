#pragma once

// Small shortcut folders, each with the findings that the checker must report on it, as
// "severity kind file:line:column" ("severity kind file" for a finding about the file as a whole).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

// A valid shortcut file laid out on fixed lines, so that every value has a known line and column:
// app_name 2:15, process_names 3:20, source 4:13 (url 4:21, version 4:66, checked 4:84), shortcuts 5:16,
// category 7:19, items 8:16, first item 9:9 (keys 9:18, description 9:43, and 9:71 for a "platforms" written
// after them by saved_on()), second item 10:9 (keys 10:18, 10:61 for its "platforms").
struct DemoFile {
    QByteArray app_name = R"("Démo")";
    QByteArray process_names = R"(["demo.exe"])";
    QByteArray source =
        R"({"url": "https://example.org/raccourcis", "version": "1.0", "checked": ["vendor https://example.org"]})";
    QByteArray shortcuts;
    QByteArray category = R"("Fichier")";
    QByteArray items;
    QByteArray item1 = R"({"keys": "Ctrl+S", "description": "Enregistrer"})";
    QByteArray item2 = R"({"keys": "Ctrl+O", "description": "Ouvrir"})";

    QByteArray text() const {
        QByteArray out = "{\n";
        out += "  \"app_name\": " + app_name + ",\n";
        out += "  \"process_names\": " + process_names + ",\n";
        out += "  \"source\": " + source + ",\n";
        if (!shortcuts.isEmpty()) {
            return out + "  \"shortcuts\": " + shortcuts + "\n}\n";
        }
        out += "  \"shortcuts\": [\n    {\n";
        out += "      \"category\": " + category + ",\n";
        if (!items.isEmpty()) {
            out += "      \"items\": " + items + "\n";
        } else {
            out += "      \"items\": [\n        " + item1 + ",\n        " + item2 + "\n      ]\n";
        }
        return out + "    }\n  ]\n}\n";
    }
};

struct CheckerFixture {
    const char* name;
    // File name and content; a name ending in '/' is made a folder.
    QList<QPair<QString, QByteArray>> files;
    QStringList expected;
    // Whether a JSON Schema validator can judge the single file a.json (it must parse as JSON).
    bool schema_judges = true;
};

inline QList<QPair<QString, QByteArray>> one_file(const QByteArray& text) {
    return {{"a.json", text}};
}

// The first item of DemoFile (Ctrl+S), or the second (Ctrl+O) with `keys`, bound by a "platforms" member.
inline QByteArray saved_on(const QByteArray& platforms) {
    return R"({"keys": "Ctrl+S", "description": "Enregistrer", "platforms": )" + platforms + "}";
}
inline QByteArray opened_on(const QByteArray& platforms, const QByteArray& keys = "Ctrl+O") {
    return R"({"keys": ")" + keys + R"(", "description": "Ouvrir", "platforms": )" + platforms + "}";
}

// A DemoFile whose source says what was checked with `checked` (the member left out when it is empty).
inline QByteArray source_checked(const QByteArray& checked) {
    return R"({"url": "https://example.org/raccourcis", "version": "1.0")" +
           (checked.isEmpty() ? QByteArray() : R"(, "checked": )" + checked) + "}";
}

template <typename Edit> QByteArray demo(Edit edit) {
    DemoFile file;
    edit(file);
    return file.text();
}

inline QByteArray deeply_nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

inline std::vector<CheckerFixture> checker_fixtures() {
    const QByteArray clean = DemoFile().text();
    const QByteArray one_line_items =
        R"("shortcuts": [{"category": "Fichier", "items": [{"keys": "Ctrl+S", "description": "Enregistrer"}]}])";
    const QByteArray one_line_source =
        R"("source": {"url": "https://example.org/raccourcis", "version": "1.0", "checked": ["vendor https://example.org"]})";
    return {
        {"clean file", one_file(clean), {}},
        {"known members only",
         one_file(demo([](DemoFile& f) { f.app_name = R"("Démo", "$schema": "s.json")"; })),
         {}},
        {"byte-order mark", one_file("\xEF\xBB\xBF" + clean), {"error byte-order-mark a.json:1:1"}, false},
        {"invalid UTF-8",
         one_file(demo([](DemoFile& f) { f.app_name = "\"Caf\xE9\""; })),
         {"error invalid-utf8 a.json:2:19"},
         false},
        {"trailing comma",
         one_file(demo([](DemoFile& f) { f.item2 += ","; })),
         {"error invalid-json a.json:11:7"},
         false},
        {"unclosed string",
         one_file(demo([](DemoFile& f) { f.category = R"("Fichier)"; })),
         {"error invalid-json a.json:7:28"},
         false},
        {"lone surrogate escape",
         one_file(demo([](DemoFile& f) { f.category = R"("\ud800")"; })),
         {"error invalid-json a.json:7:20"},
         false},
        {"empty file", one_file(""), {"error invalid-json a.json:1:1"}, false},
        {"text after the value", one_file(clean + "{}"), {"error invalid-json a.json:15:1"}, false},
        {"top-level array", one_file("[" + clean + "]"), {"error not-an-object a.json:1:1"}},
        {"nesting within bounds",
         one_file(demo([](DemoFile& f) { f.app_name = deeply_nested(63); })),
         {"error not-a-string a.json:2:15"}},
        {"nesting too deep",
         one_file(demo([](DemoFile& f) { f.app_name = deeply_nested(100000); })),
         {"error too-deep a.json:2:526"}, // the bracket that goes past max_json_depth
         false},

        {"process_names missing",
         one_file(R"({"app_name": "Démo", )" + one_line_source + ", " + one_line_items + "}"),
         {"error no-process-names a.json:1:1"}},
        {"process_names empty",
         one_file(demo([](DemoFile& f) { f.process_names = "[]"; })),
         {"error no-process-names a.json:3:20"}},
        {"process_names a string",
         one_file(demo([](DemoFile& f) { f.process_names = R"("demo.exe")"; })),
         {"error no-process-names a.json:3:20"}},
        {"unusable process names",
         one_file(demo([](DemoFile& f) { f.process_names = R"([5, "", "  ", "demo.exe"])"; })),
         {"error ignored-process-name a.json:3:21", "error ignored-process-name a.json:3:24",
          "error ignored-process-name a.json:3:28"}},
        {"process name with a space",
         one_file(demo([](DemoFile& f) { f.process_names = R"([" demo.exe"])"; })),
         {"error spaced-process-name a.json:3:21"}},
        {"process name twice in one file",
         one_file(demo([](DemoFile& f) { f.process_names = R"(["demo.exe", "DEMO.EXE"])"; })),
         {"warning repeated-process-name a.json:3:33"}},
        {"process name in two files",
         {{"a.json", clean},
          {"b.json", demo([](DemoFile& f) { f.process_names = R"(["other.exe", "Demo.exe"])"; })}},
         {"error shared-process-name a.json:3:21", "error shared-process-name b.json:3:34"},
         false},

        {"windows by class and by title",
         one_file(demo([](DemoFile& f) {
             f.process_names =
                 R"(["demo.exe"], "windows": [{"class": "Demo-Writer"}, {"title_ends_with": " - Writer"}])";
         })),
         {}},
        {"windows empty",
         one_file(demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [])"; })),
         {"error windows a.json:3:45"}},
        {"windows an object",
         one_file(demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": {"class": "w"})"; })),
         {"error windows a.json:3:45"}},
        {"window naming nothing",
         one_file(demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [{}])"; })),
         {"error windows a.json:3:46"}},
        {"window class a number",
         one_file(demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [{"class": 5}])"; })),
         {"error windows a.json:3:56"}},
        {"window member misspelt",
         one_file(demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [{"clas": "w"}])"; })),
         {"error windows a.json:3:46", "warning unknown-member a.json:3:55"}},
        {"modules of one process in two files",
         {{"a.json",
           demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [{"class": "w"}])"; })},
          {"b.json",
           demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [{"class": "c"}])"; })},
          {"c.json", clean}},
         {},
         false},
        {"one module in two files",
         {{"a.json",
           demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [{"class": "w"}])"; })},
          {"b.json",
           demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "windows": [{"class": "W"}])"; })}},
         {"error shared-process-name a.json:3:21", "error shared-process-name b.json:3:21"},
         false},
        {"desktop sheet",
         one_file(R"({"app_name": "Démo", "desktop": "gnome", )" + one_line_source + ", " + one_line_items +
                  "}"),
         {}},
        {"unknown desktop",
         one_file(R"({"app_name": "Démo", "desktop": "Gnome", )" + one_line_source + ", " + one_line_items +
                  "}"),
         {"error desktop a.json:1:33"}},
        {"desktop with process names",
         one_file(demo([](DemoFile& f) { f.process_names = R"(["demo.exe"], "desktop": "gnome")"; })),
         {"error desktop a.json:3:45"}},
        {"desktop with windows",
         one_file(R"({"app_name": "Démo", "desktop": "kde", "windows": [{"class": "w"}], )" +
                  one_line_source + ", " + one_line_items + "}"),
         {"error windows a.json:1:51"}},
        {"desktop in two files",
         {{"a.json",
           R"({"app_name": "Démo", "desktop": "xfce", )" + one_line_source + ", " + one_line_items + "}"},
          {"b.json",
           R"({"app_name": "Démo", "desktop": "xfce", )" + one_line_source + ", " + one_line_items + "}"}},
         {"error shared-process-name a.json:1:33", "error shared-process-name b.json:1:33"},
         false},

        {"source missing",
         one_file(R"({"app_name": "Démo", "process_names": ["demo.exe"], )" + one_line_items + "}"),
         {"error source a.json:1:1"}},
        {"source a string",
         one_file(demo([](DemoFile& f) { f.source = R"("https://example.org")"; })),
         {"error source a.json:4:13"}},
        {"source without url",
         one_file(demo([](DemoFile& f) { f.source = R"({"version": "1.0", "checked": ["vendor x"]})"; })),
         {"error source a.json:4:13"}},
        {"url not a web address",
         one_file(demo([](DemoFile& f) {
             f.source = R"({"url": "example.org/raccourci", "version": "1.0", "checked": ["x"]})";
         })),
         {"error source a.json:4:21"}},
        {"version empty",
         one_file(demo([](DemoFile& f) {
             f.source = R"({"url": "https://example.org/raccourcis", "version": "", "checked": ["x"]})";
         })),
         {"error source a.json:4:66"}},
        {"version a number",
         one_file(demo([](DemoFile& f) {
             f.source = R"({"url": "https://example.org/raccourcis", "version": 1.0, "checked": ["x"]})";
         })),
         {"error source a.json:4:66"}},
        {"checked missing",
         one_file(demo([](DemoFile& f) { f.source = source_checked(""); })),
         {"warning unchecked-source a.json:4:13"}},
        {"checked lists two things",
         one_file(demo([](DemoFile& f) {
             f.source = source_checked(
                 R"(["deb demo 1.0-1 usr/share/demo/keys.xml", "repo https://example.org/demo src/keys.c @ v1.0"])");
         })),
         {}},
        {"checked empty",
         one_file(demo([](DemoFile& f) { f.source = source_checked("[]"); })),
         {"error source a.json:4:84"}},
        {"checked a string",
         one_file(demo([](DemoFile& f) { f.source = source_checked(R"("vendor https://example.org")"); })),
         {"error source a.json:4:84"}},
        {"checked null",
         one_file(demo([](DemoFile& f) { f.source = source_checked("null"); })),
         {"error source a.json:4:84"}},
        {"checked with an empty, a blank and a number element",
         one_file(demo([](DemoFile& f) { f.source = source_checked(R"(["vendor x", "", " \t", 2])"); })),
         {"error source a.json:4:97", "error source a.json:4:101", "error source a.json:4:108"}},
        {"checked placeholder",
         one_file(demo([](DemoFile& f) { f.source = source_checked(R"(["TODO ce qui a été vérifié"])"); })),
         {"error placeholder a.json:4:85"}},
        {"placeholder description",
         one_file(
             demo([](DemoFile& f) { f.item1 = R"({"keys": "Ctrl+S", "description": "TODO décrire"})"; })),
         {"error placeholder a.json:9:43"}},
        {"placeholder app_name",
         one_file(demo([](DemoFile& f) { f.app_name = R"("TODO nom")"; })),
         {"error placeholder a.json:2:15"}},

        {"app_name a number",
         one_file(demo([](DemoFile& f) { f.app_name = "42"; })),
         {"error not-a-string a.json:2:15"}},
        {"category an array",
         one_file(demo([](DemoFile& f) { f.category = R"(["Fichier"])"; })),
         {"error not-a-string a.json:7:19"}},
        {"keys null",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": null, "description": "Enregistrer"})"; })),
         {"error not-a-string a.json:9:18"}},
        {"description true",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": "Ctrl+S", "description": true})"; })),
         {"error not-a-string a.json:9:43"}},
        {"description a number too large to hold",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": "Ctrl+S", "description": 1e999})"; })),
         {"error not-a-string a.json:9:43"}},
        {"shortcuts a string",
         one_file(demo([](DemoFile& f) { f.shortcuts = R"("Fichier")"; })),
         {"error not-an-array a.json:5:16"}},
        {"block a string",
         one_file(demo([](DemoFile& f) { f.shortcuts = R"(["Fichier"])"; })),
         {"error ignored-element a.json:5:17"}},
        {"items an object",
         one_file(demo([](DemoFile& f) { f.items = "{}"; })),
         {"error not-an-array a.json:8:16"}},
        {"item a string",
         one_file(demo([](DemoFile& f) { f.item1 = R"("Ctrl+S")"; })),
         {"error ignored-element a.json:9:9"}},

        {"unknown key name",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": "Ctrl+Plus", "description": "Zoom"})"; })),
         {"error key-notation a.json:9:18"}},
        {"lower-case key names",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": "ctrl+s", "description": "Enregistrer"})"; })),
         {"error key-notation a.json:9:18"}},
        {"sequence without comma",
         one_file(demo(
             [](DemoFile& f) { f.item1 = R"({"keys": "Ctrl+K Ctrl+S", "description": "Raccourcis"})"; })),
         {"error key-notation a.json:9:18"}},
        {"columns count characters",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"description": "Éditer", "keys": "Ctrl+Plus"})"; })),
         {"error key-notation a.json:9:43"}},

        {"platforms of every kind the catalogue knows",
         one_file(demo([](DemoFile& f) {
             f.item1 = saved_on(R"(["windows"])");
             f.item2 = opened_on(R"(["linux", "windows"])");
         })),
         {}},
        {"platforms empty", one_file(demo([](DemoFile& f) { f.item1 = saved_on("[]"); })), {}},
        {"platforms a string",
         one_file(demo([](DemoFile& f) { f.item1 = saved_on(R"("linux")"); })),
         {"error platforms a.json:9:71"}},
        {"platforms null",
         one_file(demo([](DemoFile& f) { f.item1 = saved_on("null"); })),
         {"error platforms a.json:9:71"}},
        {"platforms with unknown systems",
         one_file(demo([](DemoFile& f) { f.item1 = saved_on(R"(["windows", "macos", "Linux", 1, ""])"); })),
         {"error platforms a.json:9:83", "error platforms a.json:9:92", "error platforms a.json:9:101",
          "error platforms a.json:9:104"}},

        {"app_name empty",
         one_file(demo([](DemoFile& f) { f.app_name = R"("")"; })),
         {"warning empty-value a.json:2:15"}},
        {"shortcuts missing",
         one_file(R"({"app_name": "Démo", "process_names": ["demo.exe"], )" + one_line_source + "}"),
         {"warning empty-value a.json:1:1"}},
        {"shortcuts empty",
         one_file(demo([](DemoFile& f) { f.shortcuts = "[]"; })),
         {"warning empty-value a.json:5:16"}},
        {"items empty",
         one_file(demo([](DemoFile& f) { f.items = "[]"; })),
         {"warning empty-value a.json:8:16"}},
        {"keys empty",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": "", "description": "Enregistrer"})"; })),
         {"warning empty-value a.json:9:18"}},
        {"keys missing",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"description": "Enregistrer"})"; })),
         {"warning empty-value a.json:9:9"}},
        {"description empty",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": "Ctrl+S", "description": ""})"; })),
         {"warning empty-value a.json:9:43"}},
        {"same keys twice in a category",
         one_file(demo([](DemoFile& f) { f.item2 = R"({"keys": "Ctrl+S", "description": "Sauver"})"; })),
         {"warning duplicate-keys a.json:10:18"}},
        {"same keys on disjoint platforms",
         one_file(demo([](DemoFile& f) {
             f.item1 = saved_on(R"(["windows"])");
             f.item2 = opened_on(R"(["linux"])", "Ctrl+S");
         })),
         {}},
        {"same keys on one platform of both",
         one_file(demo([](DemoFile& f) {
             f.item1 = saved_on(R"(["windows", "linux"])");
             f.item2 = opened_on(R"(["linux"])", "Ctrl+S");
         })),
         {"warning duplicate-keys a.json:10:18"}},
        {"same keys, one of them on every platform",
         one_file(demo([](DemoFile& f) { f.item2 = opened_on("[]", "Ctrl+S"); })),
         {"warning duplicate-keys a.json:10:18"}},
        {"member given twice",
         one_file(demo([](DemoFile& f) {
             f.item1 = R"({"keys": "Ctrl+P", "keys": "Ctrl+S", "description": "Enregistrer"})";
         })),
         {"warning repeated-member a.json:9:28"}},
        {"misspelt member",
         one_file(demo([](DemoFile& f) { f.item1 = R"({"keys": "Ctrl+S", "descripton": "Enregistrer"})"; })),
         {"warning empty-value a.json:9:9", "warning unknown-member a.json:9:42"}},

        {"only .json names are read, in any case",
         {{"a.json", clean}, {"notes.txt", "{"}, {"old.json.bak", "{"}, {"B.JSON", "[]"}},
         {"error not-an-object B.JSON:1:1"},
         false},
        {"folder with a .json name",
         {{"a.json", clean}, {"extra.json/", {}}},
         {"error unreadable extra.json"},
         false},
    };
}
