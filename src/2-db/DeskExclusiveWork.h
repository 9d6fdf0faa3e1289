#pragma once

#include <QString>

// Work that only one desk at a time may do on a shared database, such as
// printing the batch queue (each queued envelope printed by one desk only).
// On PostgreSQL it is a session advisory lock of this desk's connection: the
// server gives it back when the work ends, and also when the program dies.
// On a desk's own file there is no other desk: always granted.
class DeskExclusiveWork
{
public:
    enum Kind
    {
        BatchPrinting = 20772,
    };
    explicit DeskExclusiveWork(Kind kind);
    ~DeskExclusiveWork();
    DeskExclusiveWork(const DeskExclusiveWork&) = delete;
    DeskExclusiveWork& operator=(const DeskExclusiveWork&) = delete;

    // False while another desk does the same work.
    bool acquired() const { return m_acquired; }
    // Gives the work back before the object goes (as soon as the work is
    // done, not when its final message is closed).
    void release();
    // When not acquired: the desk doing the work ("envelope-printer desk2，
    // 用户 clerk2"), as the server knows it; empty when it cannot say.
    QString holder() const { return m_holder; }

private:
    Kind m_kind;
    bool m_acquired = false;
    bool m_held = false;
    QString m_holder;
};
