#pragma once

#include <QtGlobal>
#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>

// What the searches keep in memory (the address book's columns, the
// history's order, dates and columns) belongs to this one object, made at
// start-up by the program's main (and by the tests' program folder and each
// benchmark) and released with it. A search keeps its part here, not in a
// static of its own, so all of it is reset in one place: when the database
// is opened anew (Database::openingCount() changes) every part starts
// afresh, and a part that no open window holds any more is released.
class SearchMemory
{
public:
    // What one search keeps; bytes() tells the benchmarks what it holds.
    class Part
    {
    public:
        virtual ~Part() = default;
        virtual size_t bytes() const { return 0; }
    };

    // Held by each window that searches with a part: when the last holder of
    // the part goes, the part is released.
    class Hold
    {
    public:
        explicit Hold(std::type_index part);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SearchMemory* m_memory;
        quint64 m_serial; // the memory the hold was taken from, not a later one at that address
        std::type_index m_part;
    };

    // The searches use the newest memory while it lives (the one made
    // before it again after).
    SearchMemory();
    ~SearchMemory();
    SearchMemory(const SearchMemory&) = delete;
    SearchMemory& operator=(const SearchMemory&) = delete;

    // The memory in use; a program that made none stops here with a message.
    static SearchMemory& current();
    // The same, or null (for work queued before the memory went).
    static SearchMemory* ifAny();

    // Part T, made empty on its first use since the database was opened or
    // the part was released.
    template <typename T> T& part()
    {
        std::unique_ptr<Part>& slot = slotFor(std::type_index(typeid(T)));
        if (!slot)
            slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    // Whether part T is held now.
    template <typename T> bool holds() const { return m_parts.count(typeid(T)) != 0; }
    void release(std::type_index part);
    void releaseAll();

    // Bytes every part holds (the benchmarks).
    size_t bytesHeld() const;

private:
    static bool alive(const SearchMemory* memory, quint64 serial);
    std::unique_ptr<Part>& slotFor(std::type_index part);

    std::unordered_map<std::type_index, std::unique_ptr<Part>> m_parts;
    std::unordered_map<std::type_index, int> m_holders;
    int m_opening;
    quint64 m_serial;
    SearchMemory* m_before;
};
