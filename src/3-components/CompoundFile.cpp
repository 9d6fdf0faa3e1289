/*
 * Packs one block of bytes as a named stream into an OLE2 file built in memory, calling libgsf
 * through pointers looked up at run time. The first call loads the library and fills a table of
 * functions that later calls share. The data passes through nested objects: the stream writes into
 * the compound file, which writes into a memory sink. They are closed from the inside out, and the
 * first problem met on the way is the one reported.
 */
#include "3-components/CompoundFile.h"

#include "1-platform/OnDemandLibrary.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace {
// libgsf brings GIO and libxml2 with it: loaded when the first .xls file is
// written.
struct GsfCalls
{
    decltype(&::gsf_init) init = nullptr;
    decltype(&::gsf_output_error) outputError = nullptr;
    decltype(&::gsf_output_memory_new) memoryNew = nullptr;
    decltype(&::gsf_output_memory_get_bytes) memoryBytes = nullptr;
    decltype(&::gsf_outfile_msole_new) msoleNew = nullptr;
    decltype(&::gsf_outfile_new_child) newChild = nullptr;
    decltype(&::gsf_output_write) write = nullptr;
    decltype(&::gsf_output_close) close = nullptr;
    decltype(&::gsf_output_is_closed) isClosed = nullptr;
    decltype(&::gsf_output_size) size = nullptr;
    decltype(&::g_object_unref) unref = nullptr; // GObject, which libgsf loads
    bool complete = false;
};

// Incomplete calls, with the reason in loadError, when libgsf cannot be loaded.
const GsfCalls& gsf(QString* loadError)
{
    // Both statics are set up on the first call only, so a failed load is remembered and not tried
    // again.
    static OnDemandLibrary library(QStringLiteral("gsf-1"), 114);
    static const GsfCalls calls = [] {
        GsfCalls c;
        // The chain stops at the first name that does not resolve, so complete is true only when
        // each pointer above is set.
        c.complete = library.load() && library.resolve("gsf_init", c.init) &&
                     library.resolve("gsf_output_error", c.outputError) &&
                     library.resolve("gsf_output_memory_new", c.memoryNew) &&
                     library.resolve("gsf_output_memory_get_bytes", c.memoryBytes) &&
                     library.resolve("gsf_outfile_msole_new", c.msoleNew) &&
                     library.resolve("gsf_outfile_new_child", c.newChild) &&
                     library.resolve("gsf_output_write", c.write) &&
                     library.resolve("gsf_output_close", c.close) &&
                     library.resolve("gsf_output_is_closed", c.isClosed) &&
                     library.resolve("gsf_output_size", c.size) &&
                     library.resolve("g_object_unref", c.unref);
        // gsf_init has to run before other libgsf calls, and its pointer may still be null when
        // the table is incomplete.
        if (c.complete)
            c.init();
        return c;
    }();
    *loadError = library.problem();
    return calls;
}

QString takeError(const GsfCalls& gsf, GsfOutput* output)
{
    // The GError still belongs to the output, so its message is copied here, and this must run
    // before the output is unreferenced.
    const GError* e = gsf.outputError(output);
    return e ? QString::fromUtf8(e->message) : QStringLiteral("libgsf");
}

// The compound file is a GsfOutput (its first member); the checked GSF_OUTPUT
// cast would call into libgsf's type system before it is loaded.
GsfOutput* asOutput(GsfOutfile* file)
{
    return reinterpret_cast<GsfOutput*>(file);
}
} // namespace

QByteArray CompoundFile::withStream(const QString& streamName, const QByteArray& data,
                                    QString* error)
{
    QString loadError;
    // The local variable hides the function of the same name, hence the leading ::.
    const GsfCalls& gsf = ::gsf(&loadError);
    if (!gsf.complete) {
        if (error)
            *error = QStringLiteral("libgsf: ") + loadError;
        return {};
    }
    GsfOutput* sink = gsf.memoryNew();
    GsfOutfile* ole = gsf.msoleNew(sink);
    QByteArray result;
    QString problem;
    if (!ole) {
        problem = takeError(gsf, sink);
    } else {
        GsfOutput* stream = gsf.newChild(ole, streamName.toUtf8().constData(), FALSE);
        if (!stream) {
            problem = QStringLiteral("cannot create stream");
        } else {
            if (!gsf.write(stream, size_t(data.size()),
                           reinterpret_cast<const guint8*>(data.constData())))
                problem = takeError(gsf, stream);
            // Closed even after a failed write; the isEmpty test keeps the write's message from
            // being replaced.
            if (!gsf.close(stream) && problem.isEmpty())
                problem = takeError(gsf, stream);
            gsf.unref(stream);
        }
        // Closing writes the directory and allocation tables to the sink, so it must follow the
        // stream's close and come before the bytes are read.
        if (!gsf.close(asOutput(ole)) && problem.isEmpty())
            problem = takeError(gsf, asOutput(ole));
        gsf.unref(ole);
    }
    if (problem.isEmpty()) {
        // The sink is a GsfOutputMemory (gsf_output_memory_new).
        const guint8* bytes = gsf.memoryBytes(reinterpret_cast<GsfOutputMemory*>(sink));
        const gsf_off_t size = gsf.size(sink);
        // A deep copy, since the buffer goes away with the sink.
        result = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    }
    // Closing the compound file closes the sink too, unless building failed early.
    if (!gsf.isClosed(sink))
        gsf.close(sink);
    gsf.unref(sink);
    if (!problem.isEmpty() && error)
        *error = problem;
    return result;
}
