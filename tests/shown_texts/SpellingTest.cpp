// The spelling of every text the programs show. The texts are the string literals of the
// program's sources (a window's labels, tooltips, messages, status lines, error texts); each
// word in lower case or capitalised is handed to aspell's English dictionary, and every word
// it does not know must stand in accepted-words.txt beside this file (product and file-type
// names, technical words). Names in mixed or upper case (identifiers, SQL, abbreviations) and
// literals that are a single identifier, path or file name are not words of a text.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The folders whose sources make the two programs.
const char* const kSourceFolders[] = {"frame",  "database", "imaging", "model",     "output",     "mainwindow",
                                      "controls", "dialogs", "tools",  "utilities", "platform"};

struct Literal {
    QString file;
    QString text;
};

// The string literals of a C++ source, escapes resolved and neighbours joined ("a" "b" is
// "ab"); comments, character literals and preprocessor lines are passed over.
std::vector<QString> StringLiterals(const QString& source)
{
    std::vector<QString> literals;
    qsizetype joinAt = -1;  // where a literal that joins the last one would start
    const qsizetype n = source.size();
    qsizetype i = 0;
    const auto skipTo = [&](const QString& end, qsizetype from) {
        const qsizetype at = source.indexOf(end, from);
        return at < 0 ? n : at + end.size();
    };
    while (i < n) {
        const QChar c = source[i];
        if (source.mid(i, 2) == QLatin1String("//")) {
            i = skipTo(QStringLiteral("\n"), i);
        } else if (source.mid(i, 2) == QLatin1String("/*")) {
            i = skipTo(QStringLiteral("*/"), i + 2);
        } else if (c == QLatin1Char('#') && (i == 0 || source[i - 1] == QLatin1Char('\n'))) {
            i = skipTo(QStringLiteral("\n"), i);
        } else if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n && source[j] != QLatin1Char('\''))
                j += source[j] == QLatin1Char('\\') ? 2 : 1;
            i = j + 1;
        } else if (c == QLatin1Char('R') && source.mid(i, 2) == QLatin1String("R\"") &&
                   (i == 0 || !source[i - 1].isLetterOrNumber())) {
            const qsizetype open = source.indexOf(QLatin1Char('('), i);
            const QString end = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype close = source.indexOf(end, open);
            literals.push_back(source.mid(open + 1, close - open - 1));
            i = close + end.size();
        } else if (c == QLatin1Char('"')) {
            QString text;
            qsizetype j = i + 1;
            for (; j < n && source[j] != QLatin1Char('"'); ++j) {
                if (source[j] != QLatin1Char('\\')) {
                    text += source[j];
                    continue;
                }
                const QChar e = source[++j];
                text += e == QLatin1Char('n') || e == QLatin1Char('r') || e == QLatin1Char('t') ? QChar(' ') : e;
            }
            if (joinAt == i && !literals.empty())
                literals.back() += text;
            else
                literals.push_back(text);
            i = j + 1;
            joinAt = i;
            while (joinAt < n && source[joinAt].isSpace())
                ++joinAt;
        } else {
            ++i;
        }
    }
    return literals;
}

// A literal that is no text: one name, path or file name, SQL, markup or a style, or a date
// format.
bool IsNoText(const QString& literal)
{
    static const QRegularExpression name(QStringLiteral("^\\S*[._/\\\\:=(%-]\\S*$"));
    static const QRegularExpression markup(QStringLiteral("<[a-z]|^[a-z-]+\\s*:"));
    static const QRegularExpression dateFormat(QStringLiteral("^[yMdHhmsz:.,\\- ]+$"));
    static const QRegularExpression sql(QStringLiteral(
        "^\\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|PRAGMA|SAVEPOINT|RELEASE|ROLLBACK|BEGIN|COMMIT|ORDER|"
        "WHERE|AND|FROM|JOIN|VALUES)\\b"));
    return name.match(literal).hasMatch() || sql.match(literal).hasMatch() || markup.match(literal).hasMatch() ||
           dateFormat.match(literal).hasMatch();
}

std::vector<Literal> ShownTexts()
{
    std::vector<Literal> texts;
    const QString root = QStringLiteral(VL_SOURCE_DIR);
    for (const char* folder : kSourceFolders) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString& literal : StringLiterals(QString::fromUtf8(file.readAll())))
                if (!IsNoText(literal))
                    texts.push_back({path.mid(root.size() + 1), literal});
        }
    }
    return texts;
}

// The words of a text that a dictionary judges: lower case or capitalised, two letters or more,
// and neither a file ending (".jpg") nor glued to digits ("24bpp", "nilfs2").
QStringList Words(const QString& text)
{
    static const QRegularExpression token(QStringLiteral("[A-Za-z]+(?:'[a-z]+)?"));
    static const QRegularExpression word(QStringLiteral("^[A-Z]?[a-z]+(?:'[a-z]+)?$"));
    QStringList words;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString w = m.captured();
        const qsizetype before = m.capturedStart() - 1;
        const qsizetype after = m.capturedEnd();
        const bool glued = (before >= 0 && (text[before] == QLatin1Char('.') || text[before].isDigit())) ||
                           (after < text.size() && text[after].isDigit());
        if (w.size() >= 2 && !glued && word.match(w).hasMatch())
            words << w;
    }
    return words;
}

std::set<QString> AcceptedWords()
{
    std::set<QString> accepted;
    QFile file(QStringLiteral(VL_SOURCE_DIR "/tests/shown_texts/accepted-words.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "accepted-words.txt";
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString w = line.trimmed();
        if (!w.isEmpty() && !w.startsWith(QLatin1Char('#')))
            accepted.insert(w);
    }
    return accepted;
}

}  // namespace

TEST(ShownTexts, LiteralsAreReadAsTheProgramWritesThem)
{
    const std::vector<QString> literals =
        StringLiterals(QStringLiteral("#include \"not.h\"\n// \"comment\"\nf('\"', \"Can\" \"'t open\\r\\n\",\n"
                                      "  /* \"no\" */ \"next\"); g(R\"(raw \"text\")\");"));
    EXPECT_EQ(literals, (std::vector<QString>{QStringLiteral("Can't open  "), QStringLiteral("next"),
                                              QStringLiteral("raw \"text\"")}));
    EXPECT_TRUE(IsNoText(QStringLiteral("modPrinting.DoPrint")));
    EXPECT_TRUE(IsNoText(QStringLiteral("SELECT ID FROM tblAlbum")));
    EXPECT_TRUE(IsNoText(QStringLiteral("color: rgb(200, 0, 0)")));
    EXPECT_TRUE(IsNoText(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_FALSE(IsNoText(QStringLiteral("Cancel")));
    EXPECT_EQ(Words(QStringLiteral("Can't load pbutOK in VLPA, 3 times as .jpg at 8bpp")),
              (QStringList{QStringLiteral("Can't"), QStringLiteral("load"), QStringLiteral("in"), QStringLiteral("times"),
                           QStringLiteral("as"), QStringLiteral("at")}));
}

TEST(ShownTexts, EveryWordIsSpelledAsTheDictionaryOrTheAcceptedListHasIt)
{
    std::map<QString, std::vector<const Literal*>> places;
    const std::vector<Literal> texts = ShownTexts();
    ASSERT_GT(texts.size(), 500u) << "the sources were not found under " << VL_SOURCE_DIR;
    for (const Literal& text : texts)
        for (const QString& w : Words(text.text))
            places[w].push_back(&text);

    QProcess aspell;
    aspell.start(QStringLiteral("aspell"), {QStringLiteral("--lang=en"), QStringLiteral("--encoding=utf-8"),
                                            QStringLiteral("list")});
    ASSERT_TRUE(aspell.waitForStarted()) << "aspell and its English dictionary are needed (scripts/install-deps.sh)";
    QStringList all;
    for (const auto& [w, where] : places)
        all << w;
    aspell.write(all.join(QLatin1Char('\n')).toUtf8() + '\n');
    aspell.closeWriteChannel();
    ASSERT_TRUE(aspell.waitForFinished(60000));
    ASSERT_EQ(aspell.exitCode(), 0) << aspell.readAllStandardError().toStdString();

    const std::set<QString> accepted = AcceptedWords();
    std::set<QString> unknown;
    for (const QString& w : QString::fromUtf8(aspell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!accepted.count(w))
            unknown.insert(w);
    for (const QString& w : unknown) {
        const Literal& first = *places[w].front();
        ADD_FAILURE() << "\"" << w.toStdString() << "\" in " << first.file.toStdString() << ": \""
                      << first.text.toStdString() << "\"";
    }
}
