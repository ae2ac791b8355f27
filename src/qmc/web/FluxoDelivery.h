#pragma once
// The delivery order flow of an order's business object: approving, rejecting and sending out a
// delivery. Works on the connection and the order the business object is bound to, and commits
// nothing: the caller's unit of work does.
class TQmcBlo;

class TFluxoDelivery
{
public:
  explicit TFluxoDelivery(const TQmcBlo &blo) : fBlo(blo) {}

  bool AprovarDelivery();
  bool RejeitarDelivery();
  bool Entregar();

private:
  const TQmcBlo &fBlo;
};
