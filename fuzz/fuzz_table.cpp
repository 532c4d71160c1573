// What a table server makes of a client's bytes: frames taken one after
// another as the server takes them, each body given to the decoder of its
// type. A crash, a sanitizer report or a read past the bytes fails the run;
// whatever decodes must encode to the very same body.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "table/protocol.h"

namespace {

template <typename Message>
void roundTrip(const std::string& body, bool (*decode)(std::string_view, Message&),
               std::string (*encode)(const Message&)) {
    Message message;
    if (decode(body, message) && encode(message) != body) std::abort();
}

// A record's lines may be spelled more ways than one ("07" for 7): what it
// decodes to must come back the same from its own lines.
void recordBack(const std::string& body) {
    KeptRecord record;
    if (!decodeRecord(body, record)) return;
    const std::string written = encodeRecord(record);
    KeptRecord again;
    if (!decodeRecord(written, again) || encodeRecord(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (;;) {
        Frame frame;
        std::size_t used = 0;
        if (takeFrame(bytes, frame, used) != FrameStatus::Complete) break;
        if (used < kFrameHeader || used > bytes.size()) std::abort();
        bytes.remove_prefix(used);
        switch (frame.type) {
            case MessageType::Hello: roundTrip<Hello>(frame.body, decodeHello, encodeHello); break;
            case MessageType::Lay: roundTrip<Lay>(frame.body, decodeLay, encodeLay); break;
            case MessageType::Refused: roundTrip<Refused>(frame.body, decodeRefused, encodeRefused); break;
            case MessageType::Lobby: roundTrip<Lobby>(frame.body, decodeLobby, encodeLobby); break;
            case MessageType::Turn: roundTrip<Turn>(frame.body, decodeTurn, encodeTurn); break;
            case MessageType::Notice: roundTrip<Notice>(frame.body, decodeNotice, encodeNotice); break;
            case MessageType::End: roundTrip<End>(frame.body, decodeEnd, encodeEnd); break;
            case MessageType::Watch: roundTrip<Watch>(frame.body, decodeWatch, encodeWatch); break;
            case MessageType::Computers:
                roundTrip<ComputerSetting>(frame.body, decodeComputers, encodeComputers);
                break;
            case MessageType::HandOver: roundTrip<HandOver>(frame.body, decodeHandOver, encodeHandOver); break;
            case MessageType::Say: roundTrip<Say>(frame.body, decodeSay, encodeSay); break;
            case MessageType::Said: roundTrip<Said>(frame.body, decodeSaid, encodeSaid); break;
            case MessageType::Record: recordBack(frame.body); break;
            default: break;
        }
    }
    return 0;
}
