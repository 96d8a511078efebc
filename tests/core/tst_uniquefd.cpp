/*
 * Checks UniqueFd's single-owner handling of a descriptor and the read helper beside it, using a
 * ten-byte file that initTestCase writes once in a temporary folder. Tests open that file through
 * openRetrying, then probe the raw number with fcntl to see whether it is still open after moves,
 * release and reassignment. The data-driven read test calls readExactlyAt near the file's end to
 * show that it succeeds only when the whole buffer can be filled.
 */
#include "core/fs/UniqueFd.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>

#include <fcntl.h>

using namespace tm2;
using namespace tm2::test;

namespace {

// fcntl with F_GETFD fails with EBADF only for a number that is not open; errno is read only after
// a failure, so any other error still counts as open.
bool isOpenDescriptor(int fd) {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

} // namespace

class TestUniqueFd : public QObject {
    Q_OBJECT

private:
    UniqueFd openFile() {
        return openRetrying(AT_FDCWD, QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    }

    QTemporaryDir dir_;
    QString path_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("ten.bin"));
        writeFile(path_, "0123456789");
    }

    // The descriptor is closed exactly when its one owner lets it go.
    void ownership() {
        int number = -1;
        {
            UniqueFd first = openFile();
            QVERIFY(first.isOpen());
            number = first.get();
            UniqueFd second = std::move(first);
            QVERIFY(!first.isOpen());
            QCOMPARE(second.get(), number);
            QVERIFY(isOpenDescriptor(number));
        }
        // Nothing was opened since the block ended, so a closed number here means the destruction
        // of second closed it.
        QVERIFY(!isOpenDescriptor(number));

        UniqueFd kept = openFile();
        // release hands back the number while leaving it open and kept empty; retaken then takes
        // ownership of it.
        const int released = kept.release();
        QVERIFY(!kept.isOpen());
        QVERIFY(isOpenDescriptor(released));
        UniqueFd retaken(released);
        UniqueFd other = openFile();
        const int otherNumber = other.get();
        retaken = std::move(other); // closes the one held before
        QVERIFY(!isOpenDescriptor(released));
        QCOMPARE(retaken.get(), otherNumber);
        QVERIFY(isOpenDescriptor(otherNumber));
    }

    void missingFileStaysClosed() {
        const UniqueFd fd = openRetrying(
            AT_FDCWD, QFile::encodeName(dir_.filePath(QStringLiteral("none"))).constData(),
            O_RDONLY);
        QVERIFY(!fd.isOpen());
    }

    void readsExactly_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("from the start") << qint64(0) << 3 << true << QByteArray("012");
        QTest::newRow("up to the end") << qint64(7) << 3 << true << QByteArray("789");
        // Offset 8 leaves only two of the ten bytes for a three-byte request, so the read fails.
        QTest::newRow("past the end") << qint64(8) << 3 << false << QByteArray();
        QTest::newRow("at the end") << qint64(10) << 1 << false << QByteArray();
        // A zero-byte read at the very end succeeds, since there is nothing to fill.
        QTest::newRow("nothing asked") << qint64(10) << 0 << true << QByteArray();
    }
    void readsExactly() {
        QFETCH(qint64, offset);
        QFETCH(int, size);
        QFETCH(bool, read);
        QFETCH(QByteArray, bytes);
        const UniqueFd fd = openFile();
        QByteArray buffer(size, '\0');
        QCOMPARE(readExactlyAt(fd.get(), offset,
                               std::as_writable_bytes(std::span(buffer.data(), size_t(size)))),
                 read);
        if (read)
            QCOMPARE(buffer, bytes);
    }

    void readFailsOnAClosedDescriptor() {
        std::array<std::byte, 1> buffer{};
        QVERIFY(!readExactlyAt(-1, 0, buffer));
    }
};

QTEST_GUILESS_MAIN(TestUniqueFd)
#include "tst_uniquefd.moc"
