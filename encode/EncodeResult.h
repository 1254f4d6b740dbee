#pragma once

// How an encode ended. Only Written leaves a file under the track's name.
enum class EncodeResult {
    Written,
    Stopped,
    Failed,
};
