/*
 * Packs one named stream of bytes into an OLE compound file built in memory and returns that
 * file's bytes. The libgsf objects are stacked: the stream writes into the compound file, which
 * writes into a memory sink, so they are closed from the inside out. The first error met is kept,
 * and it leaves the result empty.
 */
#include "components/CompoundFile.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace {
void initGsf()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // gsf_init() runs a single time.
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(done);
}

QString takeError(GsfOutput* output)
{
    const GError* e = gsf_output_error(output);
    return e ? QString::fromUtf8(e->message) : QStringLiteral("libgsf");
}
} // namespace

QByteArray CompoundFile::withStream(const QString& streamName, const QByteArray& data,
                                    QString* error)
{
    initGsf();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    QByteArray result;
    QString problem;
    if (!ole) {
        problem = takeError(sink);
    } else {
        GsfOutput* stream = gsf_outfile_new_child(ole, streamName.toUtf8().constData(), FALSE);
        if (!stream) {
            problem = QStringLiteral("cannot create stream");
        } else {
            if (!gsf_output_write(stream, size_t(data.size()),
                                  reinterpret_cast<const guint8*>(data.constData())))
                problem = takeError(stream);
            if (!gsf_output_close(stream) && problem.isEmpty())
                problem = takeError(stream);
            g_object_unref(stream);
        }
        // The stream has to be closed by now: this step completes the container's own structures
        // in the sink, and only then are the sink's bytes a whole file.
        if (!gsf_output_close(GSF_OUTPUT(ole)) && problem.isEmpty())
            problem = takeError(GSF_OUTPUT(ole));
        g_object_unref(ole);
    }
    if (problem.isEmpty()) {
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        const gsf_off_t size = gsf_output_size(sink);
        // Takes a copy, because the buffer belongs to the sink, which is released below.
        result = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    }
    // Closing the compound file closes the sink too, unless building failed early.
    if (!gsf_output_is_closed(sink))
        gsf_output_close(sink);
    g_object_unref(sink);
    if (!problem.isEmpty() && error)
        *error = problem;
    return result;
}
