/*
 * Makes and alters the OGG files the audio tests use. sineWave and amplitudeSteps compute samples,
 * and writeOgg encodes them with libvorbis and packs the packets into pages with libogg. readBytes
 * and writeBytes copy whole files so that tests can damage them, and setLastGranule uses both to
 * change the length a finished file claims.
 */
#include "ogg_writer.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace {

void writePage(std::FILE* file, const ogg_page& page) {
    // libogg keeps header and body in separate buffers that the next call on the stream may reuse,
    // so both are written right away, header first.
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
}

}  // namespace

// Takes interleaved samples; channels must be above zero, and samples short of a full frame are
// dropped. Returns false if the file can't be opened, the encoder refuses the settings or closing
// fails.
bool writeOgg(const std::string& path, int channels, long rate, const std::vector<float>& samples) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state os;
    // The file holds a single stream, so any fixed serial number will do.
    ogg_stream_init(&os, 1234);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // Vorbis requires its three headers in this order. Flushing them below, before any audio is
    // added, makes the audio begin on a fresh page.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) writePage(file, page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t chunk = 1024;
    bool ended = false;
    // Advances only by what was encoded. 22050 frames give 21 chunks of 1024 and one of 546, then
    // a pass with n = 0 that finishes the stream.
    for (size_t at = 0; !ended;) {
        size_t n = frames - at < chunk ? frames - at : chunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The encoder wants one array per channel, so the interleaved input is split
                    // here: in stereo, frame 1024 of the right channel is sample 2049.
                    buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        } else {
            // Writing zero frames tells the encoder that the input is over, so it hands out what
            // it still holds and marks the last packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage(file, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Without this way out, a stream whose end page never appeared would loop forever.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&os, &page) != 0) writePage(file, page);
            ended = true;
        }
    }
    // The encoder state refers to info, so info is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Closing writes out buffered data, so a full disk may only show here.
    return std::fclose(file) == 0;
}

std::vector<float> sineWave(double frequency, float amplitude, double seconds, long rate) {
    size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
    }
    return out;
}

std::vector<float> amplitudeSteps(double frequency, float stepAmplitude, int steps,
                                  double stepSeconds, long rate) {
    size_t stepFrames = static_cast<size_t>(std::lround(stepSeconds * rate));
    std::vector<float> out(stepFrames * static_cast<size_t>(steps));
    for (size_t i = 0; i < out.size(); ++i) {
        // Integer division gives the step: at 4410 frames a step, frame 8820 is in step 2 and gets
        // 0.04 * 3 = 0.12. The sine runs on across the steps, so only the level changes.
        float amplitude = stepAmplitude * static_cast<float>(i / stepFrames + 1);
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
    }
    return out;
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators don't skip whitespace, so every byte is kept. A file that can't be
    // opened gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Rewrites the end position in the last page of the file at path. Returns false, leaving the file
// alone, if no page is found.
bool setLastGranule(const std::string& path, long long granule) {
    std::vector<unsigned char> bytes = readBytes(path);
    // Walk the pages to find where the last one starts.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    size_t offset = 0, lastOffset = 0, lastLength = 0;
    ogg_page page;
    // Adding up page lengths gives true file offsets only while pages follow each other from byte
    // 0; the walk stops at the first gap or incomplete page.
    while (ogg_sync_pageout(&sync, &page) == 1) {
        lastOffset = offset;
        lastLength = static_cast<size_t>(page.header_len + page.body_len);
        offset += lastLength;
    }
    ogg_sync_clear(&sync);
    if (lastLength == 0) return false;

    unsigned char* header = bytes.data() + lastOffset;
    // The position is stored in bytes 6 to 13, lowest byte first: 1 << 40 sets byte 11 to 1 and
    // the rest to 0.
    for (int i = 0; i < 8; ++i) header[6 + i] = static_cast<unsigned char>(granule >> (8 * i));
    ogg_page edited;
    edited.header = header;
    // Byte 26 counts the segment length bytes that follow the fixed 27.
    edited.header_len = 27 + header[26];
    edited.body = header + edited.header_len;
    edited.body_len = static_cast<long>(lastLength) - edited.header_len;
    // Writes the new checksum straight into bytes, which edited points into; with the old one a
    // decoder would discard the page.
    ogg_page_checksum_set(&edited);
    writeBytes(path, bytes);
    return true;
}
