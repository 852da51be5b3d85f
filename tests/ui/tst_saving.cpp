#include "program.h"

#include <QDir>

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace {

// Writes past `bytes` fail with EFBIG instead of raising SIGXFSZ, until destroyed.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The files of a folder and everything under it, by relative path.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    const QDir dir(root);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            for (const QString &inner : filesUnder(info.filePath()))
                files << info.fileName() + u'/' + inner;
        } else {
            files << info.fileName();
        }
    }
    return files;
}

const QByteArray kFittingPoemBytes = DataFolder::cp1251(fittingPoem());

} // namespace

class TestSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void save_data()
    {
        QTest::addColumn<QString>("before"); // what is done before saving
        QTest::addColumn<QString>("typed");  // null: the offered name as it is
        QTest::addColumn<QString>("file");   // where the poem lands
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("offered name") << QStringLiteral("generate") << QString()
                                      << QStringLiteral("hokku1.txt") << kFittingPoemBytes + "\r\n";
        QTest::newRow("after Clear") << QStringLiteral("generate clear") << QString()
                                     << QStringLiteral("hokku1.txt") << QByteArray("\r\n");
        QTest::newRow("before any run") << QString() << QStringLiteral("empty.txt")
                                        << QStringLiteral("empty.txt") << QByteArray("\r\n");
        QTest::newRow("Cyrillic name") << QStringLiteral("generate") << QStringLiteral("пруд.txt")
                                       << QStringLiteral("пруд.txt") << kFittingPoemBytes + "\r\n";
        QTest::newRow("existing sub-folder")
            << QStringLiteral("generate") << QStringLiteral("DBFiles/poem.txt")
            << QStringLiteral("DBFiles/poem.txt") << kFittingPoemBytes + "\r\n";
        QTest::newRow("absolute-looking name stays in the folder")
            << QStringLiteral("generate") << QStringLiteral("/poem.txt")
            << QStringLiteral("poem.txt") << kFittingPoemBytes + "\r\n";
        QTest::newRow("blanks are a name") << QStringLiteral("generate") << QStringLiteral("  ")
                                           << QStringLiteral("  ") << kFittingPoemBytes + "\r\n";
        QTest::newRow("no-break space kept")
            << QStringLiteral("generate nbsp") << QString() << QStringLiteral("hokku1.txt")
            << QByteArray("\xf1\xf2\xe0\xf0\xfb\xe9\xa0\xf2\xe8\xf5\xe8\xe9\r\n\r\n");
    }
    void save()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        Program program;
        writeFittingBase(program.data);
        if (before.contains(QStringLiteral("nbsp"))) {
            program.data.writeTemplates("1{A}\r\n");
            program.data.writePhraseLines(QStringLiteral("A"),
                                          {QStringLiteral("Старый\u00a0тихий")});
        }
        QVERIFY(program.start());
        if (before.contains(QStringLiteral("nbsp")))
            program.trigger("mmi_CheckSize"); // one line never fits
        if (before.contains(QStringLiteral("generate")))
            program.click("btn_Generate");
        if (before.contains(QStringLiteral("clear")))
            program.click("btn_Clear");

        ModalScript script{answer(typed), press(QMessageBox::Ok)};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(readBytes(program.data.filePath(file)), bytes);

        const SeenModal &input = script.seen().at(0);
        QVERIFY(input.className == QStringLiteral("QInputDialog"));
        QCOMPARE(input.title, QStringLiteral("Сохранить в файл"));
        QCOMPARE(input.text, QStringLiteral("Введите имя файла"));
        QCOMPARE(input.value, QStringLiteral("hokku1.txt"));
        QCOMPARE(input.modality, Qt::ApplicationModal);

        const SeenModal &done = script.seen().at(1);
        const QString name = typed.isNull() ? QStringLiteral("hokku1.txt") : typed;
        QCOMPARE(done.title, QStringLiteral("Сохранено"));
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.buttons, QMessageBox::Ok);
        QCOMPARE(done.text, QStringLiteral("Хокку сохранено в файл ") +
                                QDir::toNativeSeparators(program.data.path() + u'/' + name));
    }

    void save_fromMenu()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        ModalScript script{answer(), press(QMessageBox::Ok)};
        program.trigger("mmi_FileSave");
        VERIFY_SCRIPT(script);
        QCOMPARE(readBytes(program.data.filePath(QStringLiteral("hokku1.txt"))),
                 kFittingPoemBytes + "\r\n");
    }

    void save_twiceKeepsTheSecond()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        ModalScript script{answer(), press(QMessageBox::Ok), answer(), press(QMessageBox::Ok)};
        program.click("btn_Save");
        program.click("btn_Clear");
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(readBytes(program.data.filePath(QStringLiteral("hokku1.txt"))),
                 QByteArray("\r\n"));
    }

    void save_nothing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("Cancel") << true;
        QTest::newRow("empty name") << false;
    }
    void save_nothing()
    {
        // Nothing is written, and no box follows the input box.
        QFETCH(bool, cancelled);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        const QStringList files = filesUnder(program.data.path());
        ModalScript script{cancelled ? cancel() : answer(QStringLiteral(""))};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(filesUnder(program.data.path()), files);
    }

    void save_fails_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("noRoom"); // the disk fills up while writing
        QTest::newRow("missing folder")
            << QStringLiteral("nowhere/poem.txt") << QStringLiteral("папка не найдена") << false;
        QTest::newRow("name of a folder")
            << QStringLiteral("DBFiles") << QStringLiteral("на месте файла стоит папка") << false;
        QTest::newRow("name too long")
            << QString(300, u'x') << QStringLiteral("не удалось записать файл") << false;
        QTest::newRow("read-only file")
            << QStringLiteral("keep.txt") << QStringLiteral("нет доступа") << false;
        QTest::newRow("no room for a new file")
            << QStringLiteral("new.txt") << QStringLiteral("не удалось записать файл") << true;
        QTest::newRow("no room over an existing file")
            << QStringLiteral("keep.txt") << QStringLiteral("не удалось записать файл") << true;
    }
    void save_fails()
    {
        // A message names the file and the reason; nothing is written, no
        // confirmation follows, and the program goes on with the poem shown.
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(bool, noRoom);
        Program program;
        writeFittingBase(program.data);
        const QString keep = program.data.filePath(QStringLiteral("keep.txt"));
        program.data.write(QStringLiteral("keep.txt"), "old poem\r\n");
        if (typed == QStringLiteral("keep.txt") && !noRoom) {
            QFile::setPermissions(keep, QFile::ReadOwner);
            if (QFileInfo(keep).isWritable())
                QSKIP("running with rights that ignore file permissions");
        }
        QVERIFY(program.start());
        program.click("btn_Generate");
        const QStringList files = filesUnder(program.data.path());

        ModalScript script{answer(typed), press(QMessageBox::Ok)};
        {
            // A file size limit fails the write as a full disk does, whoever runs the test.
            std::optional<FileSizeLimit> full;
            if (noRoom)
                full.emplace(4);
            program.click("btn_Save");
        }
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().size(), 2);
        const SeenModal &box = script.seen().at(1);
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString path = QDir::toNativeSeparators(program.data.path() + u'/' + typed);
        QVERIFY2(box.text.contains(path), qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));

        QCOMPARE(filesUnder(program.data.path()), files);
        QCOMPARE(readBytes(keep), QByteArray("old poem\r\n"));
        QCOMPARE(program.shown().size(), fittingPoem().size() - 3); // one char per CR LF
    }
};

QTEST_MAIN(TestSaving)
#include "tst_saving.moc"
