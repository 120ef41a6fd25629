/*
 * An input stream over a raw file descriptor: open swaps the descriptor into the buffer, and
 * underflow refills that buffer from it in blocks as the stream is read.
 */
#include "savedata/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

InputFile::InputFile() : std::istream(nullptr) {
    // The buffer is a member, built after the istream base, so it is attached here. rdbuf also
    // clears the state, so failbit has to be set after it.
    rdbuf(&buffer_);
    setstate(std::ios::failbit);
}

InputFile::InputFile(const char* path) : InputFile() { open(path); }

InputFile::~InputFile() { close(); }

bool InputFile::open(const char* path) {
    close();
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    // Checks the opened descriptor, not the path, so the file tested is the file read.
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        setstate(std::ios::failbit);
        return false;
    }
    buffer_.reset(fd);
    clear();
    return true;
}

void InputFile::close() {
    if (buffer_.fd >= 0) ::close(buffer_.fd);
    buffer_.reset(-1);
}

void InputFile::Buffer::reset(int newFd) {
    fd = newFd;
    // An empty get area sends the next read to underflow.
    setg(data, data, data);
}

InputFile::Buffer::int_type InputFile::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd < 0) return traits_type::eof();
    ssize_t count;
    do {
        count = ::read(fd, data, sizeof data);
    } while (count < 0 && errno == EINTR);
    // A read error ends the file as the end of the file does.
    if (count <= 0) return traits_type::eof();
    setg(data, data, data + count);
    return traits_type::to_int_type(*gptr());
}
