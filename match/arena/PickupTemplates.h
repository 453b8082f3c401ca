#pragma once

// Registers the templates of the arena's pick-ups beside the energy pellet: bonus energy, bullets,
// coins, the coin chest, the magnet and sushi.
class PickupTemplates {
public:
    static void Register();
};
