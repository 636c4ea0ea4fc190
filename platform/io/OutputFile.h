#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

namespace io {

// A file the plug-in writes, treated as what its path names, decided once:
// - a regular file, or a name not taken yet: written beside it under a
//   temporary name and renamed into place by commit(), so the old file stays
//   as it was until the new one is complete (`Kind::Replaced`);
// - a symbolic link: followed to its final target, which decides (a link to a
//   regular file keeps the link and replaces the file it names);
// - a character device, a FIFO or a socket, and "-" (standard output): written
//   in place and in full, with no temporary file and no rename (`Kind::Stream`);
// - a folder or anything else: refused.
// open() examines the target and opens it in one step, and every later action
// goes through that descriptor (see OutputFile.cpp for why no window is left
// in which the path can be swapped). Errors are texts for the user, in
// Portuguese, without the path (the caller names the file).
class OutputFile {
public:
    enum class Kind { None, Replaced, Stream };

    explicit OutputFile(QString path);
    ~OutputFile();  // an uncommitted temporary file is removed; the target is left as it was
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Examines and opens the target. False with errorString() when it is refused or cannot be opened.
    // A FIFO with no reader yet waits for one, as every writer of a FIFO does.
    bool open();
    // Where the bytes go; valid after a successful open().
    QIODevice& device();
    // Replaced: the file is flushed to disk and renamed into place. Stream:
    // every byte has been handed to the device. False with errorString() otherwise.
    bool commit();
    QString errorString() const;

    Kind kind() const;
    const QString& path() const;
    // Replaced: the name the complete file takes (symbolic links resolved).
    QString finalPath() const;
    // Replaced over an existing file: what that file holds (the very file
    // examined, checked by its identity). Empty for a new name or a stream.
    // False with errorString() when it cannot be read.
    bool readPrevious(QByteArray& into);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// `bytes` written to `path` by the rule above, in one call. False with the
// reason in `error` (Portuguese, without the path) when it cannot be.
bool writeFile(const QString& path, const QByteArray& bytes, QString& error);

// The user's words for an operating-system error number met while writing.
QString writeErrorText(int errorNumber);

}  // namespace io
