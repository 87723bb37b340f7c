-- needs: billing.create
-- Changes a draft and nothing else: a bill that is not a draft (a final, cancelled or returned one)
-- is left as it was, and the draft stays a draft.
UPDATE bills SET customer_id = ?1, date = ?2, items = ?3,subtotal = ?4, discount_amount = ?5, cgst = ?6, sgst = ?7, igst = ?8, total = ?9,payments = ?10, old_gold_exchange = ?11, balance_due = ?12, notes = ?13,billed_by_user_id = ?14, updated_at = ?15, bill_type = ?16 WHERE id = ?17 AND status = 'draft'
