// One online message's decoder, chosen by GLEAMIO_NET_MESSAGE at build time: any bytes either are
// refused or give a message that encodes and decodes back to itself.
#include "platform/net/MessageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GLEAMIO_NET_MESSAGE message;
    if (!MessageCodec::Decode({data, size}, message)) return 0;
    BitWriter w;
    if (!MessageCodec::Encode(message, w)) __builtin_trap();
    GLEAMIO_NET_MESSAGE again;
    if (!MessageCodec::Decode(w.bytes(), again) || !(again == message)) __builtin_trap();
    return 0;
}
