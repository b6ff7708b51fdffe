// Writing the buffered output in whole blocks, retrying short writes and interrupted calls.
#include "output/OutputBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace output {

OutputBuffer::OutputBuffer(int fd) : m_data(new char[Capacity]), m_fd(fd) {}

char* OutputBuffer::Reserve(std::size_t size)
{
    if (Capacity - m_used < size)
        Flush();
    return m_data.get() + m_used;
}

void OutputBuffer::Append(std::string_view text)
{
    // A large block goes out as it is, after what is buffered, without a copy.
    if (text.size() >= Capacity / 4) {
        Flush();
        WriteAll(text);
        return;
    }
    while (!text.empty()) {
        if (m_used == Capacity)
            Flush();
        const std::size_t part = std::min(text.size(), Capacity - m_used);
        std::memcpy(m_data.get() + m_used, text.data(), part);
        m_used += part;
        text.remove_prefix(part);
    }
}

void OutputBuffer::Append(char c)
{
    if (m_used == Capacity)
        Flush();
    m_data[m_used++] = c;
}

void OutputBuffer::Flush()
{
    const std::size_t used = m_used;
    m_used = 0;
    WriteAll(std::string_view(m_data.get(), used));
}

void OutputBuffer::WriteAll(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t wrote = ::write(m_fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            throw std::system_error(errno, std::generic_category(), "cannot write the output");
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

}  // namespace output
