// The standard output behind one large buffer, written with write(2) when it fills.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace output {

class OutputBuffer {
public:
    // Large enough that a write(2) carries hundreds of records, and small enough that a short
    // output touches few fresh pages: each is a page fault, and a small result's whole cost
    // is of the order of a few hundred of them.
    static constexpr std::size_t Capacity = 32u << 10;
    // The most that one record may take; Reserve never asks for more.
    static constexpr std::size_t MaxRecord = 4096;

    explicit OutputBuffer(int fd = 1);
    // Drops what is not flushed: a query that fails half-way writes nothing.
    ~OutputBuffer() = default;
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Room for `size` (at most MaxRecord) characters at the returned pointer; Commit the end.
    char* Reserve(std::size_t size);
    void Commit(char* end) { m_used = static_cast<std::size_t>(end - m_data.get()); }

    void Append(std::string_view text);
    void Append(char c);

    // Writes everything out; raises std::system_error when the output fails.
    void Flush();

private:
    void WriteAll(std::string_view text);

    std::unique_ptr<char[]> m_data;
    std::size_t m_used = 0;
    int m_fd;
};

}  // namespace output
