/* The least a dump of one table can do, written in the style of C (though compiled as C++, to
 * take the reader's code page): one read of the file, memchr for each text's end, conversion
 * through a table made from the code page, one write. No checks beyond what the benchmark's own
 * files need. The benchmark holds quorvel-dump against it.
 *     quorvel-minimal-dump FILE INDEX [huge]
 * (huge: its two buffers are taken as the reader takes its large blocks, for comparison) */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quorvel/large_memory.h"
#include "quorvel/text.h"

/* Each byte's UTF-8 bytes, always copied four at a time, and how many of them count. */
static struct {
    char bytes[4];
    size_t length;
} utf8[256];

static uint32_t u32(const unsigned char* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && strcmp(argv[3], "huge") == 0))
        return 64;
    void* (*take)(size_t) = argc == 4 ? quorvel::allocateLarge : malloc;
    for (int b = 0; b < 256; ++b) {
        const std::string_view u = quorvel::windows1252Utf8((unsigned char)b);
        memcpy(utf8[b].bytes, u.data(), u.size());
        utf8[b].length = u.size();
    }
    int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 2;
    size_t n = (size_t)st.st_size;
    unsigned char* bytes = (unsigned char*)take(n);
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, bytes + got, n - got);
        if (r <= 0)
            return 2;
        got += (size_t)r;
    }
    close(fd);

    const unsigned char* record = bytes + 12 + 12 * (size_t)atoi(argv[2]);
    size_t p = u32(record + 8);
    p += u32(bytes + p) == 0x59454B54 ? 4 : 12;
    size_t records = u32(bytes + p) / 8;
    p += 4;
    size_t area = p + 8 * records + 8;

    /* Enough for any output: 8 key digits, a tab and a line feed a row, 3 bytes a text byte and one
     * spare (the benchmark's texts do not overlap). Pages never written cost nothing. */
    char* out = (char*)take(10 * records + 3 * n + 1);
    char* o = out;
    static const char digits[] = "0123456789ABCDEF";
    for (size_t e = 0; e < records; ++e) {
        uint32_t key = u32(bytes + p + 8 * e + 4);
        for (int i = 7; i >= 0; --i) {
            o[i] = digits[key & 15];
            key >>= 4;
        }
        o[8] = '\t';
        o += 9;
        const unsigned char* text = bytes + area + u32(bytes + p + 8 * e);
        const unsigned char* end = (const unsigned char*)memchr(text, 0, n);
        for (; text < end; ++text) {
            memcpy(o, utf8[*text].bytes, 4);
            o += utf8[*text].length;
        }
        *o++ = '\n';
    }
    for (size_t done = 0; done < (size_t)(o - out);) {
        ssize_t w = write(1, out + done, (size_t)(o - out) - done);
        if (w <= 0)
            return 2;
        done += (size_t)w;
    }
    return 0;
}
