// rooms.json: any bytes give the rooms, each within the rules, or a problem naming the place.
#include "FuzzFile.h"
#include "server/RoomSceneValues.h"
#include "server/RoomsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzFile::Write("rooms.json", data, size);
    try {
        const std::vector<RoomPlan> rooms = RoomsFile::Load(path, RoomSceneValues());
        if (rooms.empty() || rooms.size() > RoomsFile::kMaxRooms) __builtin_trap();
        for (const RoomPlan& r : rooms)
            if (r.roster < 8 || r.roster % 4 != 0 || r.mostPeople < 1 || r.mostPeople > r.roster || r.name.empty())
                __builtin_trap();
    } catch (const RoomsFile::Error& e) {
        if (std::string(e.what()).rfind(path + ": ", 0) != 0) __builtin_trap();
    }
    return 0;
}
