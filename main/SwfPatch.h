// Preparing a movie for the embedded Flash player, which always loops the main timeline.
// A movie that is to play once gets, just before its last ShowFrame, an action that tells
// the host page the end was reached and stops the timeline. Movies that cannot carry the
// action (ActionScript 3, LZMA-compressed, damaged) are left as they are; the host then ends
// them by frame count and rate.
#pragma once

#include <QByteArray>

// The command the inserted action sends to the page's FSCommand handler.
inline constexpr char MovieEndCommand[] = "host_movie_end";

// Largest movie body the host expands in memory.
inline constexpr qint64 MaxPreparedMovieBytes = qint64(256) << 20;

struct PreparedMovie {
    QByteArray bytes;       // what to hand to the player
    bool endMarked = false; // the end action was inserted
};

// Never fails: when the movie cannot be marked, bytes are the file's bytes unchanged.
PreparedMovie PrepareMovieForSinglePlay(const QByteArray& file);

// A one-frame, 1 x 1 pixel movie with no content: warms the player up.
QByteArray BlankMovie();
