#pragma once
#include <istream>
#include <streambuf>

// A saved-data or map file opened for reading. The open never blocks and only
// a regular file counts: a FIFO, a device or a folder at the path is a file
// that cannot be opened, so no read can hang the game.
class InputFile : public std::istream {
public:
    InputFile();
    explicit InputFile(const char* path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // On failure the stream is failed and not open; on success it is good
    // and at byte 0.
    bool open(const char* path);
    bool isOpen() const { return buffer_.fd >= 0; }
    void close();

private:
    struct Buffer : std::streambuf {
        int fd = -1;
        char data[4096];
        // Takes the descriptor (-1 for none) and drops what was buffered.
        void reset(int newFd);
        int_type underflow() override;
    };
    Buffer buffer_;
};
