#pragma once
// The shop scene "ShopLevel": bows to browse, buy and equip, single powers
// and gold for rewarded videos.

/// Registers "ShopLevel".
void RegisterShopScene();
