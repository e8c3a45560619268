// Components that can be switched on and off and take part in the per-frame updates. A behaviour
// is registered with its update managers exactly while its own switch is on and its GameObject is
// active in the hierarchy; every change of either goes through SyncRegistration.
#pragma once
#include <cstdint>
#include "engine/objects/Component.h"
#include "engine/objects/Serialize.h"

class Behaviour : public Reder::Component
{
    REDER_DECLARE_CLASS(Behaviour, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit Behaviour(MemLabelId label) : Reder::Component(label), m_Enabled(1), m_AddedToManager(0) {}

    // Registers when enabled and the GameObject is active.
    void AwakeAfterLoad(AwakeMode mode) override;
    // Unregisters.
    void Deactivate(DeactivateMode mode) override;
    // A behaviour destroyed without deactivation must not stay in an update list.
    void CleanupBeforeDestroy() override;
    bool CanBeEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    // A detached behaviour only stores the value.
    void SetEnabled(bool enabled) override;

    // Keep this order after Component's operations.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // The subclass chooses its managers and execution order.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    // Registers or unregisters so that registration equals (active and enabled).
    void SyncRegistration(bool active);
    // What scripts read as isActiveAndEnabled.
    bool IsAddedToManager() const { return m_AddedToManager != 0; }

    // Creates and destroys the update managers.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // For subclasses whose stored layout puts the flag after their own fields.
    template<class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled", 257);
    }

private:
    bool IsGameObjectActive() const;

    uint8_t m_Enabled;
    uint8_t m_AddedToManager; // not serialized
};

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}
