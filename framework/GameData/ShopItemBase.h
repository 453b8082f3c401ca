#pragma once
#include <string>
#include <vector>

namespace Korvalkit::GameData {

// One skin of a configurable shop item; skinObj names its template.
template <class T>
struct ItemSkinBase {
    std::string skinId;
    std::string skinObj;
    std::string avatar;
    T skinType{};
};

template <class T1, class T2>
class ShopItemBase {
public:
    std::vector<T1> skins;
    virtual ~ShopItemBase() = default;
    // Fills empty skin ids from their template names.
    virtual void OnValidate() {
        for (auto& s : skins)
            if (!s.skinObj.empty() && s.skinId.empty()) s.skinId = s.skinObj;
    }
};

} // namespace Korvalkit::GameData
