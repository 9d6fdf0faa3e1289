#pragma once

#include <QLibrary>
#include <QString>

// A shared library that the first window does not need, loaded the first time
// one of its calls is made instead of at every start (libcups, libgsf,
// libxlsxwriter pull in Kerberos, TLS, GIO, libcrypto...). Each call is
// resolved into a pointer typed from the library's own header, so it cannot be
// made with the wrong arguments:
//     decltype(&::cupsGetDests) getDests = nullptr;
//     library.resolve("cupsGetDests", getDests);
// The library stays loaded for the rest of the run.
class OnDemandLibrary
{
public:
    OnDemandLibrary(const QString& name, int majorVersion) : m_library(name, majorVersion) {}

    bool load()
    {
        if (!m_library.isLoaded() && !m_library.load())
            m_problem = m_library.errorString();
        return m_library.isLoaded();
    }

    // False (and problem() set) when the library lacks the symbol.
    template <typename Call> bool resolve(const char* symbol, Call& call)
    {
        call = reinterpret_cast<Call>(m_library.resolve(symbol));
        if (!call)
            m_problem = m_library.errorString();
        return call != nullptr;
    }

    // Why loading or resolving failed, for the message shown to the operator.
    QString problem() const { return m_problem; }

private:
    QLibrary m_library;
    QString m_problem;
};
