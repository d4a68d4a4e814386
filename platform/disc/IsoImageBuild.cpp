/*
 * Turns a ProjectTree into a libisofs image, then measures that image or opens a stream of its
 * bytes. Building adds folders first and files second, because a node can only be added to a
 * folder already in the image. Measuring and streaming set the label on the shared image and take
 * their options from one function, so the measured layout follows the same settings as the written
 * one. Failures are worded from the library's message queue.
 */
#include "platform/disc/IsoImageBuild.h"

#include "platform/disc/BurnLibrary.h"
#include "platform/disc/DiscTypes.h"
#include "platform/disc/LibraryHeaders.h"

namespace plat::disc {

namespace {

// Builds the message as `what` plus one reason: the library's queued message when there is one,
// else its text for `code`. Taking the messages comes first, so the detail is read before any
// later call adds to them.
QString isoProblem(int code, const QString& what)
{
    const QString detail = lastProblem(BurnLibrary::takeImageMessages());
    const char* text = iso_error_to_msg(code);
    QString message = what;
    if (!detail.isEmpty())
        message += QStringLiteral(": ") + detail;
    else if (text)
        message += QStringLiteral(": ") + QString::fromUtf8(text);
    return message;
}

// Finds a folder already in the image; null when the path is missing or names something other than
// a folder. The node stays owned by the image, so callers must not release it.
IsoDir* folderAt(IsoImage* image, const QString& discPath)
{
    IsoNode* node = nullptr;
    if (iso_tree_path_to_node(image, discPath.toUtf8().constData(), &node) != 1 || !node || iso_node_get_type(node) != LIBISO_DIR)
        return nullptr;
    return reinterpret_cast<IsoDir*>(node);
}

QString nameOf(const QString& discPath)
{
    return discPath.mid(discPath.lastIndexOf(QLatin1Char('/')) + 1);
}

// "/a/b" gives "/a", and "/a" gives "/", the path under which folderAt finds the image's root.
QString parentOf(const QString& discPath)
{
    const qsizetype slash = discPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : discPath.left(slash);
}

IsoWriteOpts* writeOptions(std::time_t stamp, bool willCancel)
{
    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 0) < 0 || !opts)
        return nullptr;
    iso_write_opts_set_iso_level(opts, 3);
    iso_write_opts_set_rockridge(opts, 1);
    // Rock Ridge without file serial numbers, which libisofs hands out
    // afresh on every write: the same image gives the same bytes each time.
    iso_write_opts_set_rrip_version_1_10(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    iso_write_opts_set_joliet_longer_paths(opts, 1);
    // Plain permissions, no owner of this computer on the disc.
    iso_write_opts_set_replace_mode(opts, 1, 1, 1, 1);
    char noUuid[] = "";
    iso_write_opts_set_pvd_times(opts, stamp, stamp, 0, stamp, noUuid);
    // Announces that only the size is wanted, so libisofs does not begin producing an image that
    // is about to be cancelled.
    iso_write_opts_set_will_cancel(opts, willCancel ? 1 : 0);
    // A deeper ring between libisofs's reader of the files and the writer
    // keeps both busy: 16 MiB of blocks.
    iso_write_opts_set_fifo_size(opts, 8192);
    return opts;
}

// Changes the image itself, not one write of it: the last label set stays until the next call.
void setLabel(Iso_Image* image, const QString& label)
{
    QByteArray text = volumeLabel(label).toUtf8();
    iso_image_set_volume_id(image, text.data());
}

} // namespace

Result<IsoImagePtr> buildIsoImage(const ProjectTree& tree)
{
    IsoImage* raw = nullptr;
    int rc = iso_image_new("DISCO", &raw);
    if (rc < 0 || !raw)
        return Error(ErrorNumber::OutOfMemory, isoProblem(rc, QStringLiteral("Não foi possível criar a imagem")));
    // From here the pointer owns the image, so the early returns below release it with everything
    // added so far.
    IsoImagePtr image(raw, [](IsoImage* i) { iso_image_unref(i); });
    // ProjectTree accepts a link to a file; following it puts the file's contents on the disc
    // rather than the link.
    iso_tree_set_follow_symlinks(raw, 1);
    iso_tree_set_ignore_hidden(raw, 0);
    // ProjectTree lists a parent before its subfolders, so folderAt finds "/a" by the time "/a/b"
    // is added.
    for (const QString& folder : tree.folders()) {
        IsoDir* parent = folderAt(raw, parentOf(folder));
        QByteArray name = nameOf(folder).toUtf8();
        rc = parent ? iso_tree_add_new_dir(parent, name.constData(), nullptr) : -1;
        if (rc < 0)
            return Error(ErrorNumber::PathNotFound, isoProblem(rc, QStringLiteral("Não foi possível criar a pasta %1").arg(folder)));
    }
    for (const ProjectFile& file : tree.files()) {
        IsoDir* parent = folderAt(raw, parentOf(file.discPath));
        QByteArray name = nameOf(file.discPath).toUtf8();
        QByteArray source = file.sourcePath.toUtf8();
        rc = parent ? iso_tree_add_new_node(raw, parent, name.constData(), source.constData(), nullptr) : -1;
        if (rc < 0)
            return Error(ErrorNumber::FileNotFound, isoProblem(rc, QStringLiteral("Não foi possível incluir o arquivo %1").arg(file.sourcePath)));
    }
    return image;
}

burn_source* isoImageStream(const IsoImagePtr& image, const QString& label, std::time_t stamp, QString* error)
{
    setLabel(image.get(), label);
    IsoWriteOpts* opts = writeOptions(stamp, false);
    burn_source* stream = nullptr;
    const int rc = opts ? iso_image_create_burn_source(image.get(), opts, &stream) : -1;
    // libisofs copies what it needs from the options, so they can go as soon as the stream exists.
    if (opts)
        iso_write_opts_free(opts);
    if (rc < 0 || !stream) {
        if (error)
            *error = isoProblem(rc, QStringLiteral("Não foi possível gerar a imagem"));
        return nullptr;
    }
    return stream;
}

int64_t isoImageBytes(const IsoImagePtr& image, const QString& label, std::time_t stamp)
{
    setLabel(image.get(), label);
    IsoWriteOpts* opts = writeOptions(stamp, true);
    burn_source* stream = nullptr;
    const int rc = opts ? iso_image_create_burn_source(image.get(), opts, &stream) : -1;
    if (opts)
        iso_write_opts_free(opts);
    if (rc < 0 || !stream)
        return -1;
    // The size is known once the stream is created, before any byte is read. The unread stream
    // must be cancelled before it is freed.
    const int64_t bytes = stream->get_size(stream);
    stream->cancel(stream);
    burn_source_free(stream);
    BurnLibrary::takeImageMessages();
    return bytes;
}

} // namespace plat::disc
