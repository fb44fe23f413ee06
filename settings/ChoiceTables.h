// The ffmpeg names that some profile options may take: container formats,
// display aspect ratios, audio codecs, audio sample rates and video codecs.
// Entry 0 of every list is the empty text: the option is not set. The order
// binds, since the profile grid stores positions in these lists. The names
// are shown as written, never translated.
#pragma once

#include <wx/string.h>

#include <cstddef>

constexpr std::size_t FORMATSTR_COUNT = 38;
constexpr std::size_t ASPECTSTR_COUNT = 3;
constexpr std::size_t ACODECSTR_COUNT = 18;
constexpr std::size_t ARSTR_COUNT = 8;
constexpr std::size_t VCODECSTR_COUNT = 34;

inline const wxString formatstr[FORMATSTR_COUNT] = {
    "",         "ac3",        "adts",   "aiff",      "amr",       "asf",       "avi",    "crc",
    "dv",       "ffm",        "flac",   "flv",       "framecrc",  "gif",       "fxf",    "h261",
    "h263",     "h264",       "image2", "mjpeg",     "mmf",       "mov",       "mp2",    "mp3",
    "mp4",      "mpeg1video", "mpegts", "mpegtsraw", "mpegvideo", "mpjpeg",    "nut",    "ogg",
    "psp",      "rawvideo",   "rm",     "swf",       "voc",       "wav",
};

inline const wxString aspectstr[ASPECTSTR_COUNT] = {"", "4:3", "16:9"};

inline const wxString acodecstr[ACODECSTR_COUNT] = {
    "",          "ac3",       "flac",     "libamr_nb", "libamr_wb", "libfaac",
    "libmp3lame", "mp2",      "pcm_alaw", "pcm_mulaw", "pcm_s16le", "pcm_s24le",
    "pcm_s32le", "sonic",     "sonicls",  "vorbis",    "wmav1",     "wmav2",
};

inline const wxString arstr[ARSTR_COUNT] = {"", "8000", "11025", "16000", "22050", "32000", "44100", "48000"};

inline const wxString vcodecstr[VCODECSTR_COUNT] = {
    "",          "dvvideo",   "ffv1",       "ffvhuff",   "flashsv",  "flv",      "gif",     "h263p",
    "huffyuv",   "jpegls",    "libx264",    "libxvid",   "ljpeg",    "mjpeg",    "mpeg1video", "mpeg4",
    "msmpeg4",   "msmpeg4v1", "msmpeg4v2",  "pam",       "pbm",      "pgm",      "ppm",     "qtrle",
    "rawvideo",  "roqvideo",  "rv10",       "rv20",      "sgi",      "svq1",     "targa",   "wmv1",
    "wmv2",      "zmbv",
};
