/*
 * Provides a throwaway PostgreSQL server for tests. The constructor finds the newest server
 * programs and checks for the QPSQL driver. initialise() then makes a temporary folder, picks a
 * port and copies a shared model cluster, falling back to initdb; start() launches it with pg_ctl.
 * Every server command goes through runAsServerUser, which runs it as "nobody" when the process is
 * root, and whyNot_ keeps the text of the first failure. shared() builds one instance on first use
 * and shutdown() destroys it, which stops the server.
 */
#include "PostgresServer.h"

#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUuid>

namespace {
QString serverPrograms() {
    // Debian keeps each major version's programs apart; take the newest.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Sorts numerically, newest first, so "10" comes before "9"; names that are not numbers
    // convert to 0 and sort last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = lib.absoluteFilePath(v + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() &&
            QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    return {};
}

int freePort() {
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe closes when it goes out of scope, so
    // the port is released again before the server binds it. Returns 0 if listening fails.
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}
}  // namespace

namespace {
std::unique_ptr<PostgresServer>& sharedServer() {
    // A function-local static gives shared() and shutdown() one holder; if shutdown() is never
    // called, it is destroyed at program exit.
    static std::unique_ptr<PostgresServer> server;
    return server;
}
}  // namespace

PostgresServer& PostgresServer::shared() {
    // Construction never throws. A failed setup leaves available() false, and later calls return
    // that same instance without retrying.
    if (!sharedServer()) sharedServer().reset(new PostgresServer);
    return *sharedServer();
}

void PostgresServer::shutdown() { sharedServer().reset(); }

PostgresServer::PostgresServer() {
    bin_ = serverPrograms();
    if (bin_.isEmpty()) {
        whyNot_ = QStringLiteral(
            "no PostgreSQL server programs (initdb, pg_ctl) under /usr/lib/postgresql");
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        whyNot_ = QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed");
        return;
    }
    // running_ ends up true only if initialise() succeeds and start() also reports success.
    if (initialise()) running_ = start();
}

PostgresServer::~PostgresServer() {
    if (running_) stop();
}

bool PostgresServer::runAsServerUser(const QStringList& command, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The working directory is dir_, so initialise() must create dir_ before any command runs;
    // modelCluster() relies on this too.
    p.setWorkingDirectory(dir_->path());
    if (geteuid() == 0)
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} +
                    command);
    else
        p.start(command.first(), command.mid(1));
    // Success needs three things: the command finishes within 120 seconds, exits normally and
    // returns code 0. A timeout counts as failure.
    const bool ok =
        p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

bool PostgresServer::initialise() {
    dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/archive-pg-XXXXXX"));
    if (!dir_->isValid() || !handToServerUser(dir_->path())) {
        whyNot_ = QStringLiteral("no temporary folder for the server user");
        return false;
    }
    // The port is chosen once and kept, so stop() then start() comes back on the same port and
    // earlier URLs stay valid.
    port_ = freePort();
    // A copy of a cluster made once is a fraction of an initdb's time; every test program
    // still runs a server of its own on its own copy.
    const QString cluster = dir_->path() + QStringLiteral("/data");
    const QString model = modelCluster();
    // Run as the server user with -a, so the copy keeps the owner and modes the server needs. If
    // the copy fails, any partial copy is removed and a fresh cluster is made with initdb.
    if (!model.isEmpty() &&
        runAsServerUser({QStringLiteral("cp"), QStringLiteral("-a"), model, cluster}))
        return true;
    QDir(cluster).removeRecursively();
    return makeCluster(cluster);
}

bool PostgresServer::makeCluster(const QString& cluster) {
    QString out;
    if (!runAsServerUser({bin_ + QStringLiteral("/initdb"), QStringLiteral("-D"), cluster,
                          QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
                          QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                          QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                         &out)) {
        // Keeps only the last 400 characters of the merged stdout and stderr.
        whyNot_ = QStringLiteral("initdb failed: ") + out.right(400);
        return false;
    }
    return true;
}

bool PostgresServer::handToServerUser(const QString& path) {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    // Fails if there is no "nobody" account or if chown fails.
    return nobody && chown(path.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

QString PostgresServer::modelCluster() {
    // One model per server version and user, under /tmp; made in a folder of its own and
    // renamed into place, so test programs starting together never see half of one.
    const QFileInfo initdb(bin_ + QStringLiteral("/initdb"));
    // The key hashes the programs' path plus the size and modification time of initdb, so a
    // changed installation gets a new model.
    const QString key = QString::number(
        qHash(bin_ + QString::number(initdb.size()) +
              QString::number(initdb.lastModified().toMSecsSinceEpoch())),
        16);
    const QString model =
        QStringLiteral("/tmp/centralina-pg-model-%1-%2").arg(geteuid()).arg(key);
    // PG_VERSION is taken as the sign that a complete cluster is already in place.
    if (QFileInfo::exists(model + QStringLiteral("/data/PG_VERSION")))
        return model + QStringLiteral("/data");
    QTemporaryDir fresh(model + QStringLiteral("-XXXXXX"));
    if (!fresh.isValid() || !handToServerUser(fresh.path())) return {};
    if (!makeCluster(fresh.path() + QStringLiteral("/data"))) return {};
    // If another program renamed its copy into place first, this rename fails and fresh is removed
    // automatically. The check below then picks up the other program's model.
    if (::rename(fresh.path().toLocal8Bit().constData(), model.toLocal8Bit().constData()) == 0)
        fresh.setAutoRemove(false);
    return QFileInfo::exists(model + QStringLiteral("/data/PG_VERSION"))
               ? model + QStringLiteral("/data")
               : QString();
}

bool PostgresServer::start() {
    const QString options =
        QStringLiteral(
            "-p %1 -c listen_addresses=127.0.0.1 -c unix_socket_directories='%2'"
            " -c fsync=off -c max_connections=40")
            .arg(port_)
            .arg(dir_->path());
    QString out;
    // -w waits until the server accepts connections; the server's output goes to server.log in the
    // temporary folder.
    running_ = runAsServerUser({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
                                dir_->path() + QStringLiteral("/data"), QStringLiteral("-l"),
                                dir_->path() + QStringLiteral("/server.log"), QStringLiteral("-o"),
                                options, QStringLiteral("-w"), QStringLiteral("start")},
                               &out);
    if (!running_) whyNot_ = QStringLiteral("the server did not start: ") + out.right(400);
    return running_;
}

bool PostgresServer::stop() {
    const bool ok =
        runAsServerUser({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
                         dir_->path() + QStringLiteral("/data"), QStringLiteral("-m"),
                         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    if (ok) running_ = false;
    return ok;
}

QString PostgresServer::url(const QString& database) const {
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(port_).arg(database);
}

QString PostgresServer::createDatabase(const QString& name) {
    const QString connection =
        QStringLiteral("pg-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port_);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            // The name comes from the test itself, never from outside.
            ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // An empty string means the connection or CREATE DATABASE failed.
    return ok ? url(name) : QString();
}
