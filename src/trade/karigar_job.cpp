#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/dues.hpp"
#include "bills/fields.hpp"
#include "core/error.hpp"
#include "db/bind.hpp"
#include "trade/commands.hpp"
#include "trade/messages.hpp"
#include "trade/values.hpp"

namespace orv::trade {

Result secure_receive_karigar_job(CommandContext& ctx, const Args& args) {
  const std::string user = auth::guard(ctx.app, args.str("token"), {"karigars", "edit"}, msg::kInvalidSession,
                                       msg::kDenyReceiveJob);
  const std::string job_id = args.str("jobId");
  const Json& received_value = args.opt_json("receivedWeight");
  const Json& labour_value = args.opt_json("labourCharge");

  return ctx.app.db.with([&](db::Connection& conn) -> Json {
    db::Transaction tx(conn);
    double issued = 0;
    std::string status;
    {
      auto st = db::prepare(conn,
                            "SELECT COALESCE(metal_issued_weight, 0), COALESCE(NULLIF(status, ''), 'pending') "
                            "FROM karigar_jobs WHERE id = ?1",
                            {job_id});
      if (!st.step()) throw CommandError(msg::kJobNotFound);
      issued = st.column_double(0);
      status = st.column_text(1);
    }
    if (status != "pending") throw CommandError(msg::kJobAlreadyReceived);
    const double received =
        to_milligrams(checked_number(received_value, msg::kFieldReceivedWeight, kMaxWeightGrams, std::nullopt));
    // Compared in whole milligrams: 50.000 issued and 50.000 received is no gain.
    if (milligrams(received) > milligrams(issued)) throw CommandError(msg::kReceivedAboveIssued);
    const double labour =
        bills::to_paise(checked_number(labour_value, msg::kFieldLabourCharge, kMaxAmount, 0.0));
    const double wastage = static_cast<double>(milligrams(issued) - milligrams(received)) / 1000.0;

    db::execute(conn,
                "UPDATE karigar_jobs SET received_weight = ?1, wastage = ?2, labour_charge = ?3, status = 'completed' "
                "WHERE id = ?4",
                {received, wastage, labour, job_id});
    const Json after = {{"received_weight", received}, {"wastage", wastage}, {"labour_charge", labour},
                        {"status", "completed"}};
    audit::write_audit_in(conn, {user, "karigars", "receive", job_id,
                                 bills::dump_json({{"metal_issued_weight", issued}, {"status", status}}),
                                 bills::dump_json(after)});
    tx.commit();
    return Json{{"jobId", job_id}, {"wastage", wastage}, {"status", "completed"}};
  });
}

}  // namespace orv::trade
