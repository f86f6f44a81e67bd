#pragma once
// A print system of the test's own: a CUPS scheduler started from a folder of its own, on a
// local socket of its own (no port, nothing of the machine's printing touched), with print
// queues that each write the PDF a program sends them into a file, as a PDF printer does.
// Programs reach it through CUPS_SERVER. It is stopped when the object goes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class OwnCups {
public:
    OwnCups() = default;
    OwnCups(const OwnCups&) = delete;
    OwnCups& operator=(const OwnCups&) = delete;

    ~OwnCups() { Stop(); }

    // Starts the scheduler with one queue per name, the first the system default. False, with
    // `why` saying what failed (and the scheduler's log), when it cannot be started or does
    // not list the queues.
    bool Start(const QStringList& queues, QString& why)
    {
        const QString cupsd = Program("cupsd");
        if (cupsd.isEmpty())
            return Fail(why, "cupsd is not installed (packages cups, cups-daemon)");
        if (!base_.isValid())
            return Fail(why, "no folder for the scheduler");
        // The scheduler's helpers run as the print user when it runs as root: they must reach
        // the folder.
        chmod(base_.path().toLocal8Bit().constData(), 0755);
        for (const char* dir : {"spool/temp", "log", "cache", "state", "ppd", "out"})
            if (!QDir().mkpath(In(dir)))
                return Fail(why, QString("cannot make ") + dir);

        QString files = "ServerRoot " + In("") + "\nStateDir " + In("state") + "\nCacheDir " + In("cache") +
                        "\nRequestRoot " + In("spool") + "\nTempDir " + In("spool/temp") + "\nAccessLog " +
                        In("log/access_log") + "\nErrorLog " + In("log/error_log") + "\nPageLog " +
                        In("log/page_log") + "\nPrintcap " + In("printcap") +
                        "\nSandboxing Relaxed\nFileDevice Yes\n";
        if (::geteuid() != 0) {
            // Not root: the scheduler runs its helpers as the user that started it.
            if (const passwd* user = ::getpwuid(::geteuid()))
                files += QString("User ") + user->pw_name + "\n";
            if (const group* g = ::getgrgid(::getegid()))
                files += QString("Group ") + g->gr_name + "\n";
        }
        const QString daemon = "LogLevel info\nListen " + Socket() +
                               "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
        QString printers;
        for (int i = 0; i < queues.size(); ++i) {
            printers += QString(i == 0 ? "<DefaultPrinter " : "<Printer ") + queues[i] + ">\n" +
                        "DeviceURI file://" + Output(queues[i]) + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";
            if (!Write(In("ppd/" + queues[i] + ".ppd"), PdfQueueDescription()))
                return Fail(why, "cannot write the queue's description");
        }
        if (!Write(In("cups-files.conf"), files) || !Write(In("cupsd.conf"), daemon) ||
            !Write(In("printers.conf"), printers))
            return Fail(why, "cannot write the scheduler's configuration");

        scheduler_.setProcessChannelMode(QProcess::MergedChannels);
        scheduler_.start(cupsd, {"-f", "-c", In("cupsd.conf"), "-s", In("cups-files.conf")});
        if (!scheduler_.waitForStarted(10000))
            return Fail(why, "cupsd did not start: " + scheduler_.errorString());
        // Up once it lists every queue.
        for (int waited = 0; waited < 20000; waited += 100) {
            if (scheduler_.state() != QProcess::Running)
                return Fail(why, "cupsd ended: " + QString::fromLocal8Bit(scheduler_.readAll()));
            const QString listed = Client("lpstat", {"-p"});
            bool all = true;
            for (const QString& q : queues)
                all = all && listed.contains("printer " + q + " ");
            if (all)
                return true;
            QThread::msleep(100);
        }
        return Fail(why, "cupsd did not list the queues " + queues.join(", "));
    }

    void Stop()
    {
        if (scheduler_.state() == QProcess::NotRunning)
            return;
        scheduler_.terminate();
        if (!scheduler_.waitForFinished(10000))
            scheduler_.kill();
        scheduler_.waitForFinished(5000);
    }

    // What programs put in CUPS_SERVER to reach this scheduler.
    QString Socket() const { return In("sock"); }
    // The file a queue writes its jobs into.
    QString Output(const QString& queue) const { return In("out/" + queue + ".pdf"); }
    // The end of the scheduler's log, for a failure's message.
    QString LogTail() const
    {
        QFile log(In("log/error_log"));
        if (!log.open(QIODevice::ReadOnly))
            return "(no scheduler log)";
        const QByteArray all = log.readAll();
        return QString::fromLocal8Bit(all.right(3000));
    }

    // A CUPS client program run against this scheduler: what it printed, or "" when it failed.
    QString Client(const QString& program, const QStringList& args) const
    {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CUPS_SERVER", Socket());
        client.setProcessEnvironment(env);
        client.start(program, args);
        if (!client.waitForFinished(10000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            return {};
        return QString::fromLocal8Bit(client.readAllStandardOutput());
    }

private:
    QString In(const QString& name) const { return base_.path() + (name.isEmpty() ? "" : "/" + name); }

    static QString Program(const QString& name)
    {
        QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/local/sbin"});
        return found;
    }

    static bool Write(const QString& path, const QString& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    bool Fail(QString& why, const QString& what) const
    {
        why = what + "\n" + LogTail();
        return false;
    }

    // A printer that takes PDF: the scheduler hands the job's PDF, made printable by the PDF
    // filter, to the device, a file. Letter and A4 with quarter-inch margins.
    static QString PdfQueueDescription()
    {
        return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
               "*LanguageEncoding: ISOLatin1\n*PCFileName: \"PDFQUEUE.PPD\"\n*Manufacturer: \"Test\"\n"
               "*Product: \"(PDF Queue)\"\n*ModelName: \"PDF Queue\"\n*ShortNickName: \"PDF Queue\"\n"
               "*NickName: \"PDF Queue\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
               "*DefaultColorSpace: RGB\n*FileSystem: False\n*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
               "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
               "*DefaultPageSize: Letter\n*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
               "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
               "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: Letter\n"
               "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
               "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
               "*DefaultImageableArea: Letter\n*ImageableArea Letter/US Letter: \"18 18 594 774\"\n"
               "*ImageableArea A4/A4: \"18 18 577 824\"\n*DefaultPaperDimension: Letter\n"
               "*PaperDimension Letter/US Letter: \"612 792\"\n*PaperDimension A4/A4: \"595 842\"\n";
    }

    QTemporaryDir base_;
    QProcess scheduler_;
};
