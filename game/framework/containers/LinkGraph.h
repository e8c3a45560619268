// LinkGraph`2 and LinkNode`1: nodes in a list, joined by links that name their target node by its
// index; removing a node renumbers the links of the others. A link type carries an int32 `target`.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"

template<class TLink>
class LinkNode : public System::Object
{
    REDER_GENERIC_CLASS(LinkNode, System::Object);

    void ctor() { links = New<System::Collections::Generic::List<TLink>>(); }

    Ref<System::Object> get_Value() { return value; }
    void set_Value(const Ref<System::Object>& item) { value = item; }
    int32_t get_LinkCount() { return links->get_Count(); }
    Ref<TLink> GetLink(int32_t index) { return (*links)[index]; }

    Ref<TLink> GetLinkTo(int32_t target)
    {
        for (int32_t i = 0; i < links->get_Count(); ++i)
            if ((*links)[i]->target == target)
                return (*links)[i];
        return nullptr;
    }

    bool RemoveLinkTo(int32_t target)
    {
        for (int32_t i = 0; i < links->get_Count(); ++i)
        {
            if ((*links)[i]->target == target)
            {
                links->RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    // Node `removed` leaves the graph: links to it go, links above it move down by one.
    void NodeRemoved(int32_t removed)
    {
        for (int32_t i = 0; i < links->get_Count();)
        {
            Ref<TLink> link = (*links)[i];
            if (link->target == removed)
                links->RemoveAt(i);
            else
            {
                if (link->target > removed)
                    --link->target;
                ++i;
            }
        }
    }

    void SetDefaultRect()
    {
        x = 20.0f;
        y = 20.0f;
        width = 100.0f;
        height = 50.0f;
    }

    Ref<System::Object> value;
    Ref<System::Collections::Generic::List<TLink>> links;
    float x, y, width, height;
};

template<class TLink>
void LinkNode<TLink>::DescribeManagedClass(ManagedClassDescriber<LinkNode<TLink>>& d)
{
    d.template GenericArguments<TLink>().Name("", "LinkNode`1");
    REDER_FIELD(value);
    REDER_FIELD(links);
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(width);
    REDER_FIELD(height);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(get_LinkCount);
    REDER_METHOD(GetLink);
    REDER_METHOD(GetLinkTo);
    REDER_METHOD(RemoveLinkTo);
    REDER_METHOD(NodeRemoved);
    REDER_METHOD(SetDefaultRect);
}

template<class TNode, class TLink>
class LinkGraph : public System::Object
{
    REDER_GENERIC_CLASS(LinkGraph, System::Object);

    void ctor() { nodes = New<System::Collections::Generic::List<TNode>>(); }

    Ref<TNode> AddNode(const Ref<TNode>& node)
    {
        nodes->Add(node);
        return node;
    }
    int32_t get_NodeCount() { return nodes->get_Count(); }
    Ref<TNode> GetNode(int32_t index) { return (*nodes)[index]; }

    bool Connect(const Ref<TLink>& link, int32_t a, int32_t b)
    {
        if (a == b)
            return false;
        Ref<TNode> from = (*nodes)[a];
        if (from->GetLinkTo(b).Get() != nullptr)
            return false;
        link->target = b;
        from->links->Add(link);
        return true;
    }

    Ref<TLink> GetLink(int32_t a, int32_t b) { return (*nodes)[a]->GetLinkTo(b); }

    void RemoveNode(int32_t removed)
    {
        for (int32_t i = 0; i < nodes->get_Count(); ++i)
            if (i != removed)
                (*nodes)[i]->NodeRemoved(removed);
        nodes->RemoveAt(removed);
    }

    Ref<System::Collections::Generic::List<TNode>> nodes;
};

template<class TNode, class TLink>
void LinkGraph<TNode, TLink>::DescribeManagedClass(ManagedClassDescriber<LinkGraph<TNode, TLink>>& d)
{
    d.template GenericArguments<TNode, TLink>().Name("", "LinkGraph`2");
    REDER_FIELD(nodes);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AddNode);
    REDER_METHOD(get_NodeCount);
    REDER_METHOD(GetNode);
    REDER_METHOD(Connect);
    REDER_METHOD(GetLink);
    REDER_METHOD(RemoveNode);
}
